#pragma once

#include <memory>
#include <string>

namespace vantrel::win32 {

// An exclusive lock on a whole file, held through an open handle: it ends when
// the handle is closed or the process ends, so a file left behind by a killed
// run never blocks the next one.
class InstanceLock {
public:
    // Creates the file when missing, truncates it and locks it without waiting.
    // None when another process holds the lock or anything fails.
    static std::unique_ptr<InstanceLock> tryAcquire(const std::wstring& path) noexcept;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

private:
    explicit InstanceLock(void* handle) : m_handle(handle) {}
    void* m_handle;
};

}  // namespace vantrel::win32
