/*
 * Replaces a file's content by writing a temporary file beside it and renaming that over the
 * target. Each object lists its temporary path in a process-wide set from construction to
 * destruction, and the leftover sweep skips listed paths. The order is construct, write, commit;
 * without a commit the destructor deletes the temporary file.
 */
#include "common/replacement_file.h"

#include <filesystem>
#include <mutex>
#include <set>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "errors/errors.h"
#include "common/file_ext.h"
#include "common/utils.h"

namespace vantrel {

namespace {

// The temporary files in use, by absolute path.
struct InUse {
    std::mutex mutex;
    std::set<QString> paths;
};

InUse& inUse() {
    static InUse instance;
    return instance;
}

// Gives one spelling per path, so a relative and an absolute form match in the set.
QString absolute(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

}  // namespace

// The temporary file sits in the target's folder because a rename cannot cross file systems. It is
// listed before anything is written, so a sweep cannot take it.
ReplacementFile::ReplacementFile(const QString& target)
    : m_target(target), m_path(QFileInfo(target).dir().filePath(QStringLiteral("temp") + utils().id())) {
    std::lock_guard lock(inUse().mutex);
    inUse().paths.insert(absolute(m_path));
}

ReplacementFile::~ReplacementFile() {
    // Removed before it is unlisted; after a commit the name no longer exists.
    if (!m_committed) QFile::remove(m_path);
    std::lock_guard lock(inUse().mutex);
    inUse().paths.erase(absolute(m_path));
}

void ReplacementFile::write(const QByteArray& bytes) { safeWriteAsBytes(m_path, bytes); }

void ReplacementFile::commit() {
    // std::filesystem replaces an existing target, on Windows too (QFile::rename does not).
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(m_path.toStdU16String()), std::filesystem::path(m_target.toStdU16String()),
                            error);
    // m_committed stays false here, so the destructor still removes the temporary file.
    if (error) throw AppError(QStringLiteral("Cannot replace %1: %2").arg(m_target, QString::fromStdString(error.message())));
    m_committed = true;
}

void replaceFileContent(const QString& path, const QByteArray& bytes) {
    ReplacementFile file(path);
    file.write(bytes);
    file.commit();
}

bool isReplacementInProgress(const QString& path) {
    std::lock_guard lock(inUse().mutex);
    return inUse().paths.count(absolute(path)) != 0;
}

bool isReplacementFileName(const QString& fileName) {
    // Must match the names the constructor builds: "temp12ab" fits, "temp.txt" does not.
    static const QRegularExpression form(QStringLiteral("^temp[0-9]+[a-z]*$"));
    return form.match(fileName).hasMatch();
}

int removeReplacementLeftovers(const QString& folder) {
    int removed = 0;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries) {
        // The check locks the mutex itself, so this loop must not hold it.
        if (!isReplacementFileName(entry.fileName()) || isReplacementInProgress(entry.filePath())) continue;
        if (QFile::remove(entry.filePath())) ++removed;
    }
    return removed;
}

}  // namespace vantrel
