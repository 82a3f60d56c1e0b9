// The single-instance lock's file on the Win32 file lock.
#include "platform/single_instance_lock.h"

#include <QDir>

#include "win32/instance_lock.h"

namespace vantrel {

std::shared_ptr<void> SingleInstanceLock::lockFile(const QString& path) {
    return win32::InstanceLock::tryAcquire(QDir::toNativeSeparators(path).toStdWString());
}

}  // namespace vantrel
