#include <windows.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "win32/command.h"
#include "win32/error.h"
#include "win32_support.h"

namespace vantrel::win32 {
namespace {

std::wstring hexUtf8(const std::wstring& text) {
    std::wstring hex;
    const wchar_t* digits = L"0123456789abcdef";
    for (const unsigned char c : toUtf8(text)) {
        hex.push_back(digits[c >> 4]);
        hex.push_back(digits[c & 15]);
    }
    return hex;
}

TEST(Command, QuotingFollowsTheArgumentRules) {
    const std::vector<std::pair<std::wstring, std::wstring>> cases = {
        {L"plain", L"plain"},
        {L"", L"\"\""},
        {L"two words", L"\"two words\""},
        {L"C:\\path\\", L"C:\\path\\"},
        {L"C:\\a b\\", L"\"C:\\a b\\\\\""},
        {L"say \"hi\"", L"\"say \\\"hi\\\"\""},
        {L"a\\\"b", L"\"a\\\\\\\"b\""},
        {L"tab\there", L"\"tab\there\""},
    };
    for (const auto& [argument, quoted] : cases) EXPECT_EQ(quoteArgument(argument), quoted) << toUtf8(argument);
    EXPECT_EQ(buildCommandLine(L"C:\\Program Files\\x.exe", {L"a", L""}), L"\"C:\\Program Files\\x.exe\" a \"\"");
    EXPECT_THROW(buildCommandLine(L"bad\"name", {}), Win32Error);
}

// Every argument reaches the child exactly as given, however it looks: no
// shell reads it, and the quoting survives the child's own parsing.
TEST(Command, ArgumentsArriveUnchangedAndOutputIsCollected) {
    const std::vector<std::wstring> arguments = {
        L"plain", L"", L"two words", L"trailing\\", L"C:\\a b\\", L"\"quoted\"", L"a\\\"b", L"&& echo pwned",
        L"| more", L"%PATH%", L"^caret", L"<in >out", L"\u00e9\u4e2d", L"end\\\\",
    };
    std::vector<std::wstring> full = {L"--child-echo"};
    full.insert(full.end(), arguments.begin(), arguments.end());
    const CommandResult result = runCommand(test::selfPath(), full, 60000);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 7u);
    const auto echoed = test::lines(result.standardOutput);
    ASSERT_EQ(echoed.size(), arguments.size()) << result.standardOutput;
    for (size_t i = 0; i < arguments.size(); ++i) EXPECT_EQ(echoed[i], hexUtf8(arguments[i])) << toUtf8(arguments[i]);
    EXPECT_EQ(result.standardError.rfind("echoed 14", 0), 0u) << result.standardError;
    EXPECT_EQ(decodeConsoleOutput(result.standardError).rfind(L"echoed 14", 0), 0u);
}

// Two commands at once: neither child holds the other's output pipes, so
// each ends when its own program does.
TEST(Command, CommandsRunSideBySide) {
    CommandResult slow;
    std::atomic<bool> slowDone{false};
    std::thread other([&] {
        slow = runCommand(test::selfPath(), {L"--child-sleep", L"5000"}, 60000);
        slowDone = true;
    });
    const CommandResult quick = runCommand(test::selfPath(), {L"--child-echo", L"x"}, 60000);
    EXPECT_EQ(quick.exitCode, 7u);
    EXPECT_EQ(test::lines(quick.standardOutput), std::vector<std::wstring>{L"78"});
    // The quick ones did not wait for the slow one's child.
    EXPECT_FALSE(slowDone);
    other.join();
    EXPECT_FALSE(slow.timedOut);
    EXPECT_EQ(slow.exitCode, 0u);
}

TEST(Command, ATimeOutEndsTheChildEarly) {
    const auto begin = std::chrono::steady_clock::now();
    const CommandResult result = runCommand(test::selfPath(), {L"--child-sleep", L"60000"}, 500);
    const auto took = std::chrono::steady_clock::now() - begin;
    EXPECT_TRUE(result.timedOut);
    EXPECT_LT(took, std::chrono::seconds(30));
}

// The id the child printed of the process it left running, ended here.
bool endLeftRunning(const CommandResult& result) {
    const auto printed = test::lines(result.standardOutput);
    if (printed.empty()) return false;
    HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, DWORD(std::stoul(printed.front())));
    if (!process) return false;
    const bool wasRunning = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    TerminateProcess(process, 1);
    CloseHandle(process);
    return wasRunning;
}

// A child that leaves a process behind which holds its output: in a job both
// end with the command; where the system refused the job, the child alone is
// ended on a time-out and the output is given up, so the call always returns.
TEST(Command, WhatAChildLeftRunningNeverHoldsTheCallForEver) {
    struct Case {
        const char* name;
        Confinement confinement;
        std::wstring childWaits;
        unsigned long timeoutMs;  // long enough for wine to start two processes
        bool timesOut;
        bool leftRunning;
    };
    const std::vector<Case> cases = {
        {"job, time-out", Confinement::job, L"60000", 5000, true, false},
        {"job, child ends", Confinement::job, L"0", 40000, false, false},
        {"no job, time-out", Confinement::childOnly, L"60000", 5000, true, true},
        {"no job, child ends", Confinement::childOnly, L"0", 40000, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto begin = std::chrono::steady_clock::now();
        const CommandResult result = runCommand(test::selfPath(), {L"--child-leave-running", c.childWaits}, c.timeoutMs, c.confinement);
        EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(30));
        EXPECT_EQ(result.timedOut, c.timesOut);
        EXPECT_EQ(endLeftRunning(result), c.leftRunning) << result.standardOutput;
    }
}

TEST(Command, SystemCommandsResolveToTheSystemFolderAndFailuresRaise) {
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    const std::wstring system(folder, length);
    const std::wstring reg = resolveProgram(L"reg");
    EXPECT_EQ(_wcsicmp(reg.c_str(), (system + L"\\reg.exe").c_str()), 0) << toUtf8(reg);
    EXPECT_EQ(_wcsicmp(resolveProgram(L"cmd.exe").c_str(), (system + L"\\cmd.exe").c_str()), 0);
    EXPECT_EQ(resolveProgram(L"C:\\x\\reg.exe"), L"C:\\x\\reg.exe");
    EXPECT_EQ(resolveProgram(L"no-such-command-here"), L"no-such-command-here");

    EXPECT_THROW(runCommand(L"no-such-command-here", {}), Win32Error);
    EXPECT_THROW(runCommand(L"C:\\no\\such\\program.exe", {}), Win32Error);
    // A batch file would be handed to cmd.exe, which reads its arguments itself.
    EXPECT_THROW(runCommand(L"C:\\x\\install.bat", {L"a"}), Win32Error);
    EXPECT_THROW(runCommand(L"C:\\x\\install.CMD. ", {L"a"}), Win32Error);

    // A real system command, exit code and all.
    const CommandResult missing = runCommand(L"reg", {L"query", L"HKCU\\Software\\" + test::uniqueName(L"NoSuchKey")}, 30000);
    EXPECT_NE(missing.exitCode, 0u);
}

}  // namespace
}  // namespace vantrel::win32
