// A restore archive from a WebDAV server or a picked file: whatever it holds,
// nothing is written outside the unpack folder, and no more than the limit.
#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "archive/zip_archive.h"
#include "errors/errors.h"
#include "fuzz_support.h"

using namespace vantrel;

namespace {

constexpr qint64 kLimit = 64 * 1024;

QString scratchBase() {
    // Memory-backed where there is one: every input writes files.
    return QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm") : QDir::tempPath();
}

void checkEntryName(const QString& name) {
    const std::optional<QString> path = safeEntryPath(name);
    if (!path) return;
    fuzz::require(!path->isEmpty() && !path->startsWith(u'/') && !path->contains(u':') && !path->contains(u'\\'),
                  [&] { return QStringLiteral("unsafe entry path: ") + *path; });
    const QString joined = QDir::cleanPath(QStringLiteral("/unpack/") + *path);
    fuzz::require(joined.startsWith(QStringLiteral("/unpack/")), [&] { return QStringLiteral("entry path leaves the folder: ") + *path; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The same bytes as an entry name.
    checkEntryName(fuzz::textOf(data, size));

    static QTemporaryDir scratch(scratchBase() + QStringLiteral("/vantrel-fuzz-XXXXXX"));
    const QString root = scratch.path();
    const QString folder = root + QStringLiteral("/restore");
    // The archive is read from memory; only what it unpacks is written.
    QBuffer archive;
    archive.setData(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    QStringList written;
    try {
        written = unpackZip(&archive, folder, kLimit);
    } catch (const AppError&) {
    }
    for (const QString& path : written) checkEntryName(path);

    qint64 total = 0;
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        files.next();
        const QFileInfo info = files.fileInfo();
        fuzz::require(!info.isSymLink(), [&] { return QStringLiteral("link unpacked: ") + info.filePath(); });
        total += info.size();
    }
    fuzz::require(total <= kLimit, QStringLiteral("unpacked more than the limit"));
    const QStringList top = QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    fuzz::require(top.size() <= 1, [&] { return QStringLiteral("written beside the folder: ") + top.join(u' '); });
    QDir(folder).removeRecursively();
    return 0;
}
