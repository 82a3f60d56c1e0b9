#pragma once

#include <QByteArray>
#include <QString>

namespace vantrel {

// The new content of a file, written beside it under a temporary name ("temp"
// and a unique id) and then moved into its place in one step: readers see the
// old file or the new one, never a mix. While it lives its temporary file is
// in use; it is removed on every way out unless it was moved into place.
class ReplacementFile {
public:
    explicit ReplacementFile(const QString& target);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    const QString& path() const { return m_path; }
    // Raises an AppError naming the path when the file system refuses.
    void write(const QByteArray& bytes);
    // Moves the temporary file over the target; raises when that fails.
    void commit();

private:
    QString m_target;
    QString m_path;
    bool m_committed = false;
};

// Replaces the content of `path` through a ReplacementFile.
void replaceFileContent(const QString& path, const QByteArray& bytes);

// Whether `path` is the temporary file of a replacement this process is still making.
bool isReplacementInProgress(const QString& path);
// Whether a file name has the form of a replacement's temporary file.
bool isReplacementFileName(const QString& fileName);
// Removes from `folder` the temporary files of replacements that never ended
// (a killed run); those still in progress stay. Gives how many went.
int removeReplacementLeftovers(const QString& folder);

}  // namespace vantrel
