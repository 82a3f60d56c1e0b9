/*
 * Exercises holding an installer file, checking its publisher and starting it, on throwaway copies
 * of win32_marker_child.exe. One test attacks a held copy by writing, deleting and moving it, then
 * shows that deleting works once the hold has ended. The other starts a held copy and learns that
 * it ran from the marker file that appears beside it.
 */
#include <windows.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "win32/installer.h"
#include "win32_support.h"

namespace vantrel::win32 {
namespace {

bool exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A copy of the stand-in installer under a fresh name in the temporary folder.
std::wstring copyOfMarkerChild() {
    const std::wstring self = test::selfPath();
    // The child must lie in the folder of the test executable; adding 1 to the position keeps the
    // backslash.
    const std::wstring child = self.substr(0, self.rfind(L'\\') + 1) + L"win32_marker_child.exe";
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    const std::wstring copy = std::wstring(folder) + test::uniqueName(L"marlowen-setup ") + L".exe";
    // TRUE makes the copy fail rather than replace an existing file, and callers take an empty
    // path as failure.
    if (!CopyFileW(child.c_str(), copy.c_str(), TRUE)) return {};
    return copy;
}

TEST(Installer, AHeldFileCannotBeChangedAndAnUnsignedOneIsNotTrusted) {
    const std::wstring path = copyOfMarkerChild();
    ASSERT_FALSE(path.empty());
    std::string error;
    {
        auto held = HeldFile::open(path, &error);
        ASSERT_TRUE(held) << error;
        // This open shares everything, so a refusal comes from the hold and not from its own
        // sharing mode.
        HANDLE writer = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
        if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
        EXPECT_FALSE(DeleteFileW(path.c_str()));
        EXPECT_FALSE(MoveFileW(path.c_str(), (path + L".moved").c_str()));
        EXPECT_TRUE(exists(path));

        const SignatureCheck check = verifyPublisher(*held, L"Marlowen");
        EXPECT_FALSE(check.trusted);
        EXPECT_FALSE(check.reason.empty());
    }
    EXPECT_TRUE(DeleteFileW(path.c_str()));
    EXPECT_FALSE(HeldFile::open(path, &error));
    EXPECT_FALSE(error.empty());
}

TEST(Installer, AHeldFileStartsWithoutArguments) {
    const std::wstring path = copyOfMarkerChild();
    ASSERT_FALSE(path.empty());
    std::string error;
    auto held = HeldFile::open(path, &error);
    ASSERT_TRUE(held) << error;
    ASSERT_TRUE(launchHeld(*held, &error)) << error;
    bool ran = false;
    for (int i = 0; i < 300 && !ran; ++i) {
        // The name must match what the child builds from its own path; 300 rounds of 100 ms allow
        // about 30 seconds.
        ran = exists(path + L".ran");
        if (!ran) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(ran);
    // The hold has to go first, since it blocks deletion.
    held.reset();
    // The started copy may still be ending.
    for (int i = 0; i < 100 && !DeleteFileW(path.c_str()); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    DeleteFileW((path + L".ran").c_str());
}

}  // namespace
}  // namespace vantrel::win32
