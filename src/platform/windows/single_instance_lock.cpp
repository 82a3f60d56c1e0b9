// The single-instance lock on the Win32 file lock.
#include "platform/single_instance_lock.h"

#include <QDir>
#include <QFileInfo>

#include "common/app_path.h"
#include "win32/instance_lock.h"

namespace vantrel {

SingleInstanceLock::SingleInstanceLock(QString lockFilePath) : m_path(std::move(lockFilePath)) {}

bool SingleInstanceLock::acquire() {
    if (m_held) return true;
    try {
        const QString path = m_path.isEmpty() ? appPath().lockFilePath() : m_path;
        QDir().mkpath(QFileInfo(path).absolutePath());
        std::shared_ptr<win32::InstanceLock> lock = win32::InstanceLock::tryAcquire(QDir::toNativeSeparators(path).toStdWString());
        if (!lock) return false;
        m_held = std::move(lock);
        return true;
    } catch (...) {
        return false;
    }
}

SingleInstanceLock& singleInstanceLock() {
    static SingleInstanceLock instance;
    return instance;
}

}  // namespace vantrel
