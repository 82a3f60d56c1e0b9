#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

class QIODevice;
class QuaZip;

namespace vantrel {

// Writes a zip archive one entry after the other. Each entry keeps its file's
// modification time and permission mode. Failures raise an AppError.
class ZipWriter {
public:
    explicit ZipWriter(const QString& archivePath);
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    void addFile(const QString& entryName, const QString& filePath);
    // Writes the archive's directory; the archive is complete only after this.
    void close();

private:
    QString m_path;
    std::unique_ptr<QuaZip> m_zip;
};

// Where an entry of an archive may be written below the unpack folder: its
// name with "/" and "\" as separators, cleaned. None for names that would
// lead outside the folder (absolute, with a drive, or climbing up with "..")
// and for names of nothing (empty, ".").
std::optional<QString> safeEntryPath(const QString& entryName);

// One entry of an archive's directory, as the archive states it.
struct ZipEntryInfo {
    QString name;
    qint64 size = 0;  // unpacked, as stated (may lie)
    bool link = false;
    bool folder = false;
};

// The archive's directory without unpacking anything. Raises an AppError when
// the archive cannot be read.
std::vector<ZipEntryInfo> listZip(const QString& archivePath);

// Which cleaned entry paths an unpack takes; the others are skipped.
using EntryFilter = std::function<bool(const QString& relativePath)>;

// Unpacks the regular files of the archive into `folder` (made when missing).
// Entries whose names are not safe, links and folder entries are skipped.
// Raises an AppError when the archive cannot be read or its content would
// exceed `maxTotalBytes` once unpacked; what was written stays for the
// caller to remove. Gives the relative paths written.
QStringList unpackZip(const QString& archivePath, const QString& folder, qint64 maxTotalBytes,
                      const EntryFilter& accept = {});
// The same for an archive already held by a device (not yet open).
QStringList unpackZip(QIODevice* archive, const QString& folder, qint64 maxTotalBytes);

}  // namespace vantrel
