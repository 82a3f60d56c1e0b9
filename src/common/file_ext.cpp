/*
 * Writes, copies and deletes files synchronously, turning a refusal by the file system into an
 * AppError. Text and copies both go through safeWriteAsBytes, which creates the parent folder
 * before it opens the file.
 */
#include "common/file_ext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "errors/errors.h"

namespace vantrel {

namespace {
void ensureParent(const QString& path) {
    const QString dir = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(dir)) throw AppError(QStringLiteral("Cannot create folder ") + dir);
}
}  // namespace

void safeWriteAsBytes(const QString& path, const QByteArray& bytes) {
    ensureParent(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw AppError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    if (file.write(bytes) != bytes.size())
        throw AppError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
}

void safeWriteAsString(const QString& path, const QString& text) { safeWriteAsBytes(path, text.toUtf8()); }

void safeCopy(const QString& from, const QString& to) {
    QFile source(from);
    if (!source.exists()) {
        // Nothing to copy: the source is created empty, as callers expect it to exist afterwards.
        safeWriteAsBytes(from, QByteArray());
        return;
    }
    if (!source.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Cannot read %1: %2").arg(from, source.errorString()));
    // The source is read whole before the target is opened and truncated, so memory use grows with
    // the file size.
    safeWriteAsBytes(to, source.readAll());
}

void safeDelete(const QString& path, bool recursive) {
    const QFileInfo info(path);
    // exists() follows links and is false for a dangling one; without the isSymLink() test such a
    // link would be left behind.
    if (!info.exists() && !info.isSymLink()) return;
    // A link to a folder goes to QFile::remove below instead, so the folder it points to is not
    // emptied.
    if (info.isDir() && !info.isSymLink()) {
        QDir dir(path);
        const bool ok = recursive ? dir.removeRecursively() : QDir().rmdir(path);
        if (!ok) throw AppError(QStringLiteral("Cannot delete ") + path);
        return;
    }
    if (!QFile::remove(path)) throw AppError(QStringLiteral("Cannot delete ") + path);
}

}  // namespace vantrel
