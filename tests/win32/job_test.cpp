#include <windows.h>

#include <chrono>
#include <optional>

#include <gtest/gtest.h>

#include "win32/job.h"
#include "win32_support.h"

namespace vantrel::win32 {
namespace {

struct Child {
    PROCESS_INFORMATION process{};
    ~Child() {
        if (process.hProcess) {
            TerminateProcess(process.hProcess, 1);
            CloseHandle(process.hProcess);
            CloseHandle(process.hThread);
        }
    }
    // Waits for its end; the exit code, or nothing when it still runs.
    std::optional<DWORD> wait(DWORD ms) {
        if (WaitForSingleObject(process.hProcess, ms) != WAIT_OBJECT_0) return std::nullopt;
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        return code;
    }
};

// A child of this test executable in the job before it runs a single step.
void startInJob(Job& job, const std::wstring& arguments, Child& child) {
    std::wstring line = L"\"" + test::selfPath() + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED | CREATE_NO_WINDOW, nullptr,
                               nullptr, &startup, &child.process));
    ASSERT_TRUE(job.assignProcessId(child.process.dwProcessId));
    ResumeThread(child.process.hThread);
}

// The script host's job, shown on a small child in the host's place (the host
// is a Qt program and is not built for Windows here): memory past the limit
// is refused, a loop is ended at the CPU time limit, and closing the job ends
// what is in it.
TEST(Job, HoldsAProcessToItsLimitsAndEndsItWhenClosed) {
    {
        std::optional<Job> unlimited(std::in_place);
        Child sleeper;
        startInJob(*unlimited, L"--child-sleep 60000", sleeper);
        EXPECT_FALSE(sleeper.wait(0));
        unlimited.reset();
        EXPECT_TRUE(sleeper.wait(20000)) << "the job's end did not end its process";
    }

    Job limited(JobLimits{64u << 20, 500});
    Child allocator;
    startInJob(limited, L"--child-allocate 256", allocator);
    const auto allocated = allocator.wait(60000);
    ASSERT_TRUE(allocated);
    Child spinner;
    startInJob(limited, L"--child-spin 12000", spinner);
    const auto begin = std::chrono::steady_clock::now();
    const auto spun = spinner.wait(60000);
    const auto took = std::chrono::steady_clock::now() - begin;
    if (test::underWine() && *allocated == 0 && took > std::chrono::seconds(10))
        GTEST_SKIP() << "wine does not enforce a job's memory and time limits";
    EXPECT_EQ(*allocated, 3u) << "256 MiB were committed past a 64 MiB limit";
    ASSERT_TRUE(spun);
    EXPECT_LT(took, std::chrono::seconds(8)) << "a loop outlived its CPU time limit";
    EXPECT_NE(*spun, 0u);
}

}  // namespace
}  // namespace vantrel::win32
