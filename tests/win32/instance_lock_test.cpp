#include <windows.h>

#include <gtest/gtest.h>

#include "win32/command.h"
#include "win32/instance_lock.h"
#include "win32_support.h"

namespace vantrel::win32 {
namespace {

std::wstring tempLockPath() {
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    return std::wstring(folder) + test::uniqueName(L"Vantrel") + L".lock";
}

// The lock as a second process sees it: 0 when that process got it, 3 when not.
unsigned long otherProcessTries(const std::wstring& path) {
    return runCommand(test::selfPath(), {L"--child-lock", path}, 60000).exitCode;
}

TEST(InstanceLock, HoldsAgainstASecondProcessAndEndsWithItsHolder) {
    const std::wstring path = tempLockPath();
    {
        auto held = InstanceLock::tryAcquire(path);
        ASSERT_TRUE(held);
        EXPECT_EQ(otherProcessTries(path), 3u);
        // The file is still there and usable while it is held.
        EXPECT_NE(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
    }
    // A file left behind without a holder does not block the next start.
    EXPECT_NE(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(otherProcessTries(path), 0u);
    auto again = InstanceLock::tryAcquire(path);
    EXPECT_TRUE(again);
    again.reset();
    DeleteFileW(path.c_str());
}

TEST(InstanceLock, ExistingContentIsEmptiedAndBadPathsFail) {
    const std::wstring path = tempLockPath();
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, "stale", 5, &written, nullptr);
    CloseHandle(file);
    {
        auto held = InstanceLock::tryAcquire(path);
        ASSERT_TRUE(held);
        WIN32_FILE_ATTRIBUTE_DATA data{};
        ASSERT_TRUE(GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data));
        EXPECT_EQ(data.nFileSizeLow, 0u);
    }
    DeleteFileW(path.c_str());
    EXPECT_FALSE(InstanceLock::tryAcquire(L"Z:\\no\\such\\folder\\" + test::uniqueName(L"x") + L"\\Vantrel.lock"));
}

}  // namespace
}  // namespace vantrel::win32
