#include "platform/single_instance_lock.h"

#include <sys/file.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/app_path.h"

namespace vantrel {

namespace {

bool lockExclusively(QFile& file) { return ::flock(file.handle(), LOCK_EX | LOCK_NB) == 0; }

}  // namespace

SingleInstanceLock::SingleInstanceLock(QString lockFilePath) : m_path(std::move(lockFilePath)) {}

bool SingleInstanceLock::acquire() {
    if (m_held) return true;
    try {
        const QString path = m_path.isEmpty() ? appPath().lockFilePath() : m_path;
        QDir().mkpath(QFileInfo(path).absolutePath());
        auto file = std::make_shared<QFile>(path);
        if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
        if (!lockExclusively(*file)) return false;
        m_held = std::move(file);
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
