#include "platform/single_instance_lock.h"

#include <QDir>
#include <QFileInfo>

#include "common/app_path.h"

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <sys/file.h>
#endif

namespace vantrel {

namespace {

bool lockExclusively(QFile& file) {
#ifdef Q_OS_WIN
    auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
    OVERLAPPED overlapped{};
    return LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &overlapped);
#else
    return ::flock(file.handle(), LOCK_EX | LOCK_NB) == 0;
#endif
}

}  // namespace

SingleInstanceLock::SingleInstanceLock(QString lockFilePath) : m_path(std::move(lockFilePath)) {}

bool SingleInstanceLock::acquire() {
    if (m_file) return true;
    try {
        const QString path = m_path.isEmpty() ? appPath().lockFilePath() : m_path;
        QDir().mkpath(QFileInfo(path).absolutePath());
        auto file = std::make_unique<QFile>(path);
        if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
        if (!lockExclusively(*file)) return false;
        m_file = std::move(file);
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
