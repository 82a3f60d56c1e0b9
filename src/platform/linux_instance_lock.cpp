// The single-instance lock's file on Linux: flock on the open file.
#include <sys/file.h>

#include <QFile>

#include "platform/single_instance_lock.h"

namespace vantrel {

std::shared_ptr<void> SingleInstanceLock::lockFile(const QString& path) {
    auto file = std::make_shared<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) return nullptr;
    if (::flock(file->handle(), LOCK_EX | LOCK_NB) != 0) return nullptr;
    return file;
}

}  // namespace vantrel
