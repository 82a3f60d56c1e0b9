/*
 * Writes zip archives from files on disk, lists their entries and unpacks them, with QuaZip doing
 * the format work. Data is copied in chunks, and failures are thrown as AppError, with QuaZip's
 * error code where the zip side failed. Both unpackZip forms share one loop, which checks each
 * name with safeEntryPath before it builds a target path. QuaZip's iteration and reads stop the
 * same way at the end and on an error, so the error code is checked after the loops.
 */
#include "archive/zip_archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>
#include <quazip/quazipnewinfo.h>

#include "errors/errors.h"

namespace vantrel {

namespace {
// Copying in pieces keeps memory use independent of the file's size.
constexpr qint64 kChunk = 64 * 1024;

[[noreturn]] void fail(const QString& what, int code) {
    throw AppError(QStringLiteral("%1 (zip error %2)").arg(what).arg(code));
}
}  // namespace

ZipWriter::ZipWriter(const QString& archivePath) : m_path(archivePath), m_zip(std::make_unique<QuaZip>(archivePath)) {
    // Must be set before entries are added, as it decides how their names are encoded.
    m_zip->setUtf8Enabled(true);
    if (!QDir().mkpath(QFileInfo(archivePath).absolutePath()) || !m_zip->open(QuaZip::mdCreate))
        fail(QStringLiteral("Cannot create the archive ") + archivePath, m_zip->getZipError());
}

// Closes an archive left open, for example after an exception, but cannot report an error. Callers
// who need to know that the archive is complete must call close() themselves.
ZipWriter::~ZipWriter() {
    if (m_zip->isOpen()) m_zip->close();
}

void ZipWriter::addFile(const QString& entryName, const QString& filePath) {
    QFile in(filePath);
    if (!in.open(QIODevice::ReadOnly)) throw AppError(QStringLiteral("Cannot read %1: %2").arg(filePath, in.errorString()));
    // Takes the file's modification time and permission mode.
    const QuaZipNewInfo info(entryName, filePath);
    QuaZipFile out(m_zip.get());
    if (!out.open(QIODevice::WriteOnly, info)) fail(QStringLiteral("Cannot add ") + entryName, out.getZipError());
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(kChunk);
        // An empty chunk alone may just be the end of the file; only the error state tells a
        // failed read apart.
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            throw AppError(QStringLiteral("Cannot read %1: %2").arg(filePath, in.errorString()));
        if (out.write(chunk) != chunk.size()) fail(QStringLiteral("Cannot write ") + entryName, out.getZipError());
    }
    // Closing flushes the last compressed data, so a write error may show only now.
    out.close();
    if (out.getZipError() != 0) fail(QStringLiteral("Cannot write ") + entryName, out.getZipError());
}

void ZipWriter::close() {
    m_zip->close();
    if (m_zip->getZipError() != 0) fail(QStringLiteral("Cannot finish the archive ") + m_path, m_zip->getZipError());
}

// For example, "a\..\b.txt" gives "b.txt", while "a/../../b.txt" cleans to "../b.txt" and is
// refused.
std::optional<QString> safeEntryPath(const QString& entryName) {
    QString name = entryName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A colon names a drive (or a stream) on Windows: never part of a plain relative name.
    if (name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char(':'))) return std::nullopt;
    // Cleaned before the checks below, so that a ".." in the middle of a name is resolved or moves
    // to the front, where the prefix test finds it.
    const QString clean = QDir::cleanPath(name);
    if (clean.isEmpty() || clean == QLatin1String(".") || clean == QLatin1String("..") ||
        clean.startsWith(QLatin1String("../")) || clean.startsWith(QLatin1Char('/')))
        return std::nullopt;
    return clean;
}

namespace {

// Expects a zip that is not yet open. `maxTotalBytes` covers all entries together, not each one.
QStringList unpackOpened(QuaZip& zip, const QString& archiveName, const QString& folder, qint64 maxTotalBytes,
                         const EntryFilter& accept) {
    if (!zip.open(QuaZip::mdUnzip)) fail(QStringLiteral("Cannot open the archive ") + archiveName, zip.getZipError());
    if (!QDir().mkpath(folder)) throw AppError(QStringLiteral("Cannot create folder ") + folder);

    QStringList written;
    qint64 total = 0;
    // One buffer for every entry: reading into a new array per chunk costs
    // more than the inflating.
    QByteArray chunk(kChunk, Qt::Uninitialized);
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        if (!zip.getCurrentFileInfo(&info)) fail(QStringLiteral("Cannot read the archive ") + archiveName, zip.getZipError());
        // Folders are made from the paths of the files in them, so an empty folder in the archive
        // is not recreated.
        if (info.isSymbolicLink() || info.name.endsWith(QLatin1Char('/')) || info.name.endsWith(QLatin1Char('\\'))) continue;
        const std::optional<QString> relative = safeEntryPath(info.name);
        // The filter sees the cleaned path, the same one that is written and returned.
        if (!relative || (accept && !accept(*relative))) continue;

        const QString target = folder + QLatin1Char('/') + *relative;
        if (!QDir().mkpath(QFileInfo(target).absolutePath()))
            throw AppError(QStringLiteral("Cannot create folder for ") + *relative);
        QuaZipFile in(&zip);
        if (!in.open(QIODevice::ReadOnly)) fail(QStringLiteral("Cannot read ") + info.name, in.getZipError());
        // A second entry with the same path overwrites the first, and the path is then listed
        // twice in the result.
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw AppError(QStringLiteral("Cannot write %1: %2").arg(*relative, out.errorString()));
        // Counted as it comes out: the sizes the archive states may lie.
        while (true) {
            const qint64 got = in.read(chunk.data(), kChunk);
            // Zero is the end and a negative value an error; the check after in.close() tells
            // which.
            if (got <= 0) break;
            total += got;
            // Checked before the write. With a limit of 100000, a first chunk of 65536 is written,
            // and a second full one brings the total to 131072 and throws. Reaching the limit
            // exactly is allowed.
            if (total > maxTotalBytes) throw AppError(QStringLiteral("The archive is too large to unpack"));
            if (out.write(chunk.constData(), got) != got)
                throw AppError(QStringLiteral("Cannot write %1: %2").arg(*relative, out.errorString()));
        }
        // Closing an entry that was read to its end compares its checksum, so damaged content is
        // reported just below. The file already written stays on disk.
        in.close();
        if (in.getZipError() != 0) fail(QStringLiteral("Damaged entry ") + info.name, in.getZipError());
        written << *relative;
    }
    // goToNextFile gives false both after the last entry and on an error; only this check tells a
    // broken directory from a finished one.
    if (zip.getZipError() != 0) fail(QStringLiteral("Cannot read the archive ") + archiveName, zip.getZipError());
    zip.close();
    return written;
}

}  // namespace

// Names come back as stored, without safeEntryPath, so they must not be used as target paths
// directly.
std::vector<ZipEntryInfo> listZip(const QString& archivePath) {
    QuaZip zip(archivePath);
    if (!zip.open(QuaZip::mdUnzip)) fail(QStringLiteral("Cannot open the archive ") + archivePath, zip.getZipError());
    std::vector<ZipEntryInfo> entries;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        if (!zip.getCurrentFileInfo(&info)) fail(QStringLiteral("Cannot read the archive ") + archivePath, zip.getZipError());
        const bool folder = info.name.endsWith(QLatin1Char('/')) || info.name.endsWith(QLatin1Char('\\'));
        entries.push_back(ZipEntryInfo{info.name, qint64(info.uncompressedSize), info.isSymbolicLink(), folder});
    }
    if (zip.getZipError() != 0) fail(QStringLiteral("Cannot read the archive ") + archivePath, zip.getZipError());
    zip.close();
    return entries;
}

QStringList unpackZip(const QString& archivePath, const QString& folder, qint64 maxTotalBytes, const EntryFilter& accept) {
    QuaZip zip(archivePath);
    return unpackOpened(zip, archivePath, folder, maxTotalBytes, accept);
}

// The archive name here only fills error messages. The empty filter lets every entry with an
// acceptable name through.
QStringList unpackZip(QIODevice* archive, const QString& folder, qint64 maxTotalBytes) {
    QuaZip zip(archive);
    return unpackOpened(zip, QStringLiteral("in memory"), folder, maxTotalBytes, {});
}

}  // namespace vantrel
