#include "win32/instance_lock.h"

#include <windows.h>

namespace vantrel::win32 {

std::unique_ptr<InstanceLock> InstanceLock::tryAcquire(const std::wstring& path) noexcept {
    // Others may open the file (so they can try the lock and fail), but the
    // lock below keeps them from its bytes.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return nullptr;
    OVERLAPPED whole{};
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole)) {
        CloseHandle(file);
        return nullptr;
    }
    // Its content means nothing; only now that it is ours may it be emptied.
    SetEndOfFile(file);
    try {
        return std::unique_ptr<InstanceLock>(new InstanceLock(file));
    } catch (...) {
        CloseHandle(file);
        return nullptr;
    }
}

InstanceLock::~InstanceLock() { CloseHandle(static_cast<HANDLE>(m_handle)); }

}  // namespace vantrel::win32
