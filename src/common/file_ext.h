#pragma once

#include <QByteArray>
#include <QString>

namespace vantrel {

// Writers that create missing folders and replace the content; each raises an
// AppError naming the path when the file system refuses.
void safeWriteAsString(const QString& path, const QString& text);
void safeWriteAsBytes(const QString& path, const QByteArray& bytes);
// Copies `from` over `to` (creating folders); a missing `from` is created empty
// and nothing is copied.
void safeCopy(const QString& from, const QString& to);
// Deletes a file or folder only when it exists; folders with content only when `recursive`.
void safeDelete(const QString& path, bool recursive = false);

}  // namespace vantrel
