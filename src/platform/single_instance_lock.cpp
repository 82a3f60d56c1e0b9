/*
 * Takes a file lock at most once per object and keeps its handle in a member, turning failures
 * into a plain no.
 */
#include "platform/single_instance_lock.h"

#include <QDir>
#include <QFileInfo>

#include "common/app_path.h"

namespace vantrel {

SingleInstanceLock::SingleInstanceLock(QString lockFilePath) : m_path(std::move(lockFilePath)) {}

bool SingleInstanceLock::acquire() {
    if (m_held) return true;
    try {
        const QString path = m_path.isEmpty() ? appPath().lockFilePath() : m_path;
        QDir().mkpath(QFileInfo(path).absolutePath());
        std::shared_ptr<void> held = lockFile(path);
        if (!held) return false;
        // Set only after success, so a failed attempt leaves the object unheld and acquire() can
        // be called again.
        m_held = std::move(held);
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
