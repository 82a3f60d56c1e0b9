/*
 * Gives the tests their helpers for process paths, names and text, and the behaviour of the test
 * executable when a test starts it again as a child. runChildMode picks a mode from the first
 * argument, sets handled once it recognises one, and returns the exit code the parent reads. The
 * modes report back through exit codes, standard output or a created file, so both processes need
 * share no memory.
 */
#include "win32_support.h"

#include <windows.h>
#include <shellapi.h>

#include <atomic>
#include <cstdio>

#include "win32/error.h"
#include "win32/instance_lock.h"

namespace vantrel::win32::test {

std::wstring selfPath() {
    std::wstring path(MAX_PATH, L'\0');
    // A full buffer means the path was cut short: GetModuleFileNameW then returns the buffer's
    // size. Only a smaller length proves the path fitted, so 260 characters grow to 520, then
    // 1040, until it does.
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

bool underWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    // Wine's ntdll exports this function and the one in Windows does not, so finding it is enough;
    // it is not called.
    return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

std::wstring uniqueName(const std::wstring& prefix) {
    static std::atomic<int> counter{0};
    return prefix + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(++counter);
}

std::vector<std::wstring> lines(const std::string& text) {
    std::vector<std::wstring> result;
    size_t start = 0;
    // Empty lines in the middle are kept, but a final newline adds none: "a\r\n\r\nb\n" gives "a",
    // "" and "b". Empty text gives an empty list.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        result.push_back(fromUtf8(line));
        start = end + 1;
    }
    return result;
}

int runChildMode(int argc, wchar_t** argv, bool* handled) {
    *handled = false;
    if (argc < 2) return 0;
    const std::wstring mode = argv[1];
    // argc counts the program's own path, so 3 means a mode and one value. With another count no
    // branch matches, handled stays false and the caller goes on to the tests.
    if (mode == L"--child-lock" && argc == 3) {
        // 0: this second process got the lock; 3: it is held elsewhere.
        *handled = true;
        return InstanceLock::tryAcquire(argv[2]) ? 0 : 3;
    }
    if (mode == L"--child-echo") {
        // Each argument as this process received it, hex-encoded UTF-8 per line,
        // read the way every Windows program reads them.
        *handled = true;
        int count = 0;
        wchar_t** parsed = CommandLineToArgvW(GetCommandLineW(), &count);
        // Skips the program path and the mode itself; the count on stderr leaves out the same two.
        for (int i = 2; i < count; ++i) {
            for (const unsigned char c : toUtf8(parsed[i])) std::printf("%02x", c);
            std::printf("\n");
        }
        LocalFree(parsed);
        std::fprintf(stderr, "echoed %d\n", count - 2);
        std::fflush(stdout);
        return 7;
    }
    if (mode == L"--child-sleep" && argc == 3) {
        *handled = true;
        Sleep(DWORD(_wtoi(argv[2])));
        return 0;
    }
    if (mode == L"--child-leave-running" && argc == 3) {
        // Starts a second process that keeps this one's output open for a
        // minute, prints its id, then waits the given time.
        *handled = true;
        std::wstring line = L"\"" + selfPath() + L"\" --child-sleep 60000";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        PROCESS_INFORMATION started{};
        // CreateProcessW may write into the command line, hence the mutable buffer. Inheriting
        // handles (TRUE) is what lets the second process hold this one's output open.
        if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &startup, &started))
            return 1;
        std::printf("%lu\n", started.dwProcessId);
        // Flushed before the sleep, since piped output is buffered and the parent would otherwise
        // see the id only at exit.
        std::fflush(stdout);
        CloseHandle(started.hThread);
        CloseHandle(started.hProcess);
        Sleep(DWORD(_wtoi(argv[2])));
        return 0;
    }
    if (mode == L"--child-allocate" && argc == 3) {
        // 0: the given MiB could all be committed and touched; 3: refused.
        *handled = true;
        for (int i = 0; i < _wtoi(argv[2]); ++i) {
            auto* block = static_cast<char*>(VirtualAlloc(nullptr, 1 << 20, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
            if (!block) return 3;
            // One write in each 4096-byte step touches every page, so the memory is really used
            // and not only reserved.
            for (int page = 0; page < (1 << 20); page += 4096) block[page] = 1;
        }
        return 0;
    }
    if (mode == L"--child-spin" && argc == 3) {
        // Busy for the given wall time: CPU time without end, as a script's loop.
        *handled = true;
        const ULONGLONG end = GetTickCount64() + ULONGLONG(_wtoi(argv[2]));
        // volatile keeps the compiler from dropping the additions.
        volatile unsigned long spins = 0;
        while (GetTickCount64() < end) spins = spins + 1;
        return 0;
    }
    if (mode == L"--child-touch" && argc == 3) {
        *handled = true;
        HANDLE file = CreateFileW(argv[2], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) return 1;
        CloseHandle(file);
        return 0;
    }
    return 0;
}

}  // namespace vantrel::win32::test
