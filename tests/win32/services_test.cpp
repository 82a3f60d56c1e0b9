#include <windows.h>
#include <sddl.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "win32/command.h"
#include "win32/elevation.h"
#include "win32/error.h"
#include "win32/hot_keys.h"
#include "win32/service.h"
#include "win32/wifi.h"
#include "win32_support.h"

namespace vantrel::win32 {
namespace {

TEST(Service, QueriesInstallsAndDeletes) {
    EXPECT_EQ(queryService(test::uniqueName(L"VantrelNoSuchService")), ServiceState::notInstalled);
    EXPECT_FALSE(deleteService(test::uniqueName(L"VantrelNoSuchService")));

    // Installing needs administrator rights, which a wine prefix has.
    const std::wstring name = test::uniqueName(L"VantrelTestService");
    try {
        installService(name, name, test::selfPath(), false);
    } catch (const Win32Error& error) {
        if (error.code() == ERROR_ACCESS_DENIED) GTEST_SKIP() << "not an administrator here";
        throw;
    }
    // The manager may take a moment to show a service it just created.
    ServiceState state = queryService(name);
    for (int i = 0; i < 100 && state == ServiceState::notInstalled; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        state = queryService(name);
    }
    EXPECT_EQ(state, ServiceState::stopped);
    EXPECT_THROW(installService(name, name + L" again", test::selfPath(), false), Win32Error);
    EXPECT_THROW(installService(name + L"x", name + L"x", L"C:\\a\"b.exe", false), Win32Error);
    EXPECT_TRUE(deleteService(name));
    // Deleted once nothing holds it open any more.
    for (int i = 0; i < 100 && queryService(name) != ServiceState::notInstalled; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(queryService(name), ServiceState::notInstalled);
}

// A start the manager refuses raises with its reason, so the install path can
// tell the user: not installed, disabled, or not allowed.
TEST(Service, AStartThatFailsGivesTheReason) {
    const auto reasonOf = [](const std::wstring& name) -> DWORD {
        try {
            startService(name);
        } catch (const Win32Error& error) {
            EXPECT_NE(std::string(error.what()).find(toUtf8(name)), std::string::npos) << error.what();
            return error.code();
        }
        return ERROR_SUCCESS;
    };
    EXPECT_EQ(reasonOf(test::uniqueName(L"VantrelNoSuchService")), DWORD(ERROR_SERVICE_DOES_NOT_EXIST));

    const std::wstring name = test::uniqueName(L"VantrelRefusedService");
    try {
        installService(name, name, test::selfPath(), false);
    } catch (const Win32Error& error) {
        if (error.code() == ERROR_ACCESS_DENIED) GTEST_SKIP() << "not an administrator here";
        throw;
    }
    SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
    ASSERT_NE(manager, nullptr);
    SC_HANDLE service = OpenServiceW(manager, name.c_str(), SERVICE_CHANGE_CONFIG | WRITE_DAC);
    ASSERT_NE(service, nullptr);
    ASSERT_TRUE(ChangeServiceConfigW(service, SERVICE_NO_CHANGE, SERVICE_DISABLED, SERVICE_NO_CHANGE, nullptr, nullptr, nullptr,
                                     nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(reasonOf(name), DWORD(ERROR_SERVICE_DISABLED));

    // Starting refused to everyone, all else allowed.
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(D;;0x10;;;WD)(A;;0xF01FF;;;WD)", SDDL_REVISION_1,
                                                                     &descriptor, nullptr));
    ASSERT_TRUE(SetServiceObjectSecurity(service, DACL_SECURITY_INFORMATION, descriptor));
    LocalFree(descriptor);
    const DWORD denied = reasonOf(name);
    CloseServiceHandle(service);
    CloseServiceHandle(manager);
    EXPECT_TRUE(deleteService(name));
    if (test::underWine() && denied == ERROR_SERVICE_DISABLED) GTEST_SKIP() << "wine does not check a service's access list";
    EXPECT_EQ(denied, DWORD(ERROR_ACCESS_DENIED));
}

// The road the app takes: the manager starts a service, and "sc query" then
// prints it as RUNNING. Wine's print spooler is a real service that is
// stopped in a fresh prefix.
TEST(Service, StartsAStoppedServiceThatScThenShowsRunning) {
    if (!test::underWine()) GTEST_SKIP() << "starting a system service needs a disposable system";
    ASSERT_NE(queryService(L"Spooler"), ServiceState::notInstalled);
    EXPECT_NO_THROW(startService(L"Spooler"));
    ServiceState state = queryService(L"Spooler");
    for (int i = 0; i < 300 && state != ServiceState::running; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        state = queryService(L"Spooler");
    }
    EXPECT_EQ(state, ServiceState::running);
    // Starting what runs already counts as started.
    EXPECT_NO_THROW(startService(L"Spooler"));
    const CommandResult sc = runCommand(L"sc", {L"query", L"Spooler"}, 30000);
    EXPECT_EQ(sc.exitCode, 0u);
    EXPECT_NE(sc.standardOutput.find("RUNNING"), std::string::npos) << sc.standardOutput;
    const CommandResult missing = runCommand(L"sc", {L"query", test::uniqueName(L"VantrelNoSuchService")}, 30000);
    EXPECT_NE(missing.exitCode, 0u);
}

TEST(Elevation, ShellStartsTheProgramWithItsParameters) {
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    const std::wstring marker = std::wstring(folder) + test::uniqueName(L"VantrelShell") + L".txt";
    // "runas" only where no one has to agree to a prompt (wine starts it as is).
    std::vector<std::wstring> verbs = {L"open"};
    if (test::underWine()) verbs.push_back(L"runas");
    for (const auto& verb : verbs) {
        SCOPED_TRACE(toUtf8(verb));
        const std::intptr_t code = shellExecute(verb, test::selfPath(), L"--child-touch \"" + marker + L"\"");
        EXPECT_GT(code, 32);
        bool made = false;
        for (int i = 0; i < 300 && !made; ++i) {
            made = GetFileAttributesW(marker.c_str()) != INVALID_FILE_ATTRIBUTES;
            if (!made) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        EXPECT_TRUE(made);
        DeleteFileW(marker.c_str());
    }
    EXPECT_LE(shellExecute(L"open", L"C:\\no\\such\\program.exe", L""), 32);
}

// A "cmd.exe" planted in the current folder and beside the app is never the
// one started: the elevated command line goes to the system's shell. (Wine
// looks in its system folder first anyway; Windows looks beside the app.)
TEST(Elevation, ABareCmdIsTheSystemOne) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + test::uniqueName(L"VantrelPlanted");
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    const std::wstring self = test::selfPath();
    const std::wstring besideApp = self.substr(0, self.rfind(L'\\'));
    const std::wstring marker = besideApp + L"\\win32_marker_child.exe";
    const std::vector<std::wstring> planted = {folder + L"\\cmd.exe", besideApp + L"\\cmd.exe"};
    for (const auto& path : planted) ASSERT_TRUE(CopyFileW(marker.c_str(), path.c_str(), FALSE)) << toUtf8(path);
    wchar_t previous[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, previous);
    SetCurrentDirectoryW(folder.c_str());

    const std::wstring realMarker = folder + L"\\real.txt";
    const std::intptr_t code = shellExecute(L"open", L"cmd.exe", L"/c echo x> \"" + realMarker + L"\"");
    SetCurrentDirectoryW(previous);
    EXPECT_GT(code, 32);
    const auto exists = [](const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; };
    bool ran = false;
    for (int i = 0; i < 300 && !ran; ++i) {
        ran = exists(realMarker) || exists(planted[0] + L".ran") || exists(planted[1] + L".ran");
        if (!ran) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(exists(realMarker));
    for (const auto& path : planted) {
        EXPECT_FALSE(exists(path + L".ran")) << toUtf8(path);
        DeleteFileW((path + L".ran").c_str());
        DeleteFileW(path.c_str());
    }
    DeleteFileW(realMarker.c_str());
    RemoveDirectoryW(folder.c_str());
}

TEST(Wifi, NamesAreReadAsUtf8OrTheCodePageAndNoneWithoutWifi) {
    const unsigned char utf8[] = {'C', 'a', 'f', 0xC3, 0xA9};
    EXPECT_EQ(ssidText(utf8, sizeof utf8), L"Caf\u00e9");
    const unsigned char plain[] = {'h', 'o', 'm', 'e'};
    EXPECT_EQ(ssidText(plain, sizeof plain), L"home");
    const unsigned char latin1[] = {'C', 'a', 'f', 0xE9};
    EXPECT_EQ(ssidText(latin1, sizeof latin1).size(), 4u);
    EXPECT_EQ(ssidText(plain, 0), L"");
    // No wireless interface here: none, not an error.
    if (test::underWine()) {
        const WifiReading reading = currentWifi();
        EXPECT_FALSE(reading.ssid.has_value());
        EXPECT_FALSE(reading.locationDenied);
    } else {
        currentWifi();
    }
}

TEST(HotKeys, PhysicalKeysMapToVirtualKeys) {
    const std::vector<std::pair<std::uint32_t, unsigned>> cases = {
        {0x00070004, 'A'}, {0x0007001D, 'Z'}, {0x0007001E, '1'}, {0x00070027, '0'}, {0x0007003A, VK_F1},
        {0x00070045, VK_F12}, {0x0007002C, VK_SPACE}, {0x00070034, VK_OEM_7}, {0x00070052, VK_UP},
        {0x000700E3, VK_LWIN}, {0x00070032, 0}, {0x00000012, 0}, {0x00080004, 0},
    };
    for (const auto& [usage, key] : cases) EXPECT_EQ(virtualKeyForUsage(usage), key) << std::hex << usage;
}

TEST(HotKeys, RegistersRefusesATakenCombinationAndFreesThemAll) {
    std::unique_ptr<HotKeys> keys;
    try {
        keys = std::make_unique<HotKeys>();
    } catch (const Win32Error& error) {
        GTEST_SKIP() << "no window station here: " << error.what();
    }
    const unsigned modifiers = hotKeyControl | hotKeyAlt | hotKeyShift;
    keys->add(modifiers, virtualKeyForUsage(0x0007000F), [] {});
    // The same combination twice is refused by the system.
    HotKeys other;
    EXPECT_THROW(other.add(modifiers, virtualKeyForUsage(0x0007000F), [] {}), Win32Error);
    EXPECT_THROW(keys->add(modifiers, 0, [] {}), Win32Error);
    keys->removeAll();
    EXPECT_NO_THROW(other.add(modifiers, virtualKeyForUsage(0x0007000F), [] {}));
}

// A press (the system's WM_HOTKEY for an id) runs that id's handler, on the
// hot-key thread, and nothing after the keys were freed.
TEST(HotKeys, APressRunsItsOwnHandler) {
    std::unique_ptr<HotKeys> keys;
    try {
        keys = std::make_unique<HotKeys>();
    } catch (const Win32Error& error) {
        GTEST_SKIP() << "no window station here: " << error.what();
    }
    std::atomic<int> first{0}, second{0};
    const int firstId = keys->add(hotKeyControl | hotKeyAlt, virtualKeyForUsage(0x00070045), [&] { ++first; });
    const int secondId = keys->add(hotKeyControl | hotKeyAlt, virtualKeyForUsage(0x00070044), [&] { ++second; });
    const HWND window = FindWindowExW(HWND_MESSAGE, nullptr, L"VantrelHotKeys", nullptr);
    ASSERT_NE(window, nullptr);
    // Sent, so the handler has run when the call returns.
    SendMessageW(window, WM_HOTKEY, WPARAM(secondId), 0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    SendMessageW(window, WM_HOTKEY, WPARAM(firstId), 0);
    EXPECT_EQ(first, 1);
    keys->removeAll();
    SendMessageW(window, WM_HOTKEY, WPARAM(firstId), 0);
    EXPECT_EQ(first, 1);
}

}  // namespace
}  // namespace vantrel::win32
