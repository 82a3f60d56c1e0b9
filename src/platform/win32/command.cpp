#include "win32/command.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cwctype>
#include <memory>
#include <thread>

#include "win32/error.h"
#include "win32/job.h"

namespace vantrel::win32 {

std::wstring quoteArgument(std::wstring_view argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring_view::npos) return std::wstring(argument);
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"') {
            // Backslashes before a quote are doubled, and the quote escaped.
            quoted.append(backslashes * 2 + 1, L'\\');
            quoted.push_back(L'"');
        } else {
            quoted.append(backslashes, L'\\');
            quoted.push_back(c);
        }
        backslashes = 0;
    }
    // Before the closing quote they are doubled too.
    quoted.append(backslashes * 2, L'\\');
    quoted.push_back(L'"');
    return quoted;
}

std::wstring buildCommandLine(std::wstring_view program, const std::vector<std::wstring>& arguments) {
    if (program.empty() || program.find(L'"') != std::wstring_view::npos)
        throw Win32Error("program name not usable", ERROR_INVALID_PARAMETER);
    // The program name is read by other rules: up to the next quote, no escapes.
    std::wstring line = program.find_first_of(L" \t") == std::wstring_view::npos ? std::wstring(program)
                                                                                   : L"\"" + std::wstring(program) + L"\"";
    for (const auto& argument : arguments) {
        line.push_back(L' ');
        line += quoteArgument(argument);
    }
    return line;
}

std::wstring resolveProgram(const std::wstring& program) {
    if (program.empty() || program.find_first_of(L"\\/:") != std::wstring::npos) return program;
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return program;
    std::wstring name = program;
    const auto dot = name.rfind(L'.');
    if (dot == std::wstring::npos) name += L".exe";
    const std::wstring candidate = std::wstring(folder, length) + L"\\" + name;
    const DWORD attributes = GetFileAttributesW(candidate.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return candidate;
    return program;
}

std::wstring decodeConsoleOutput(const std::string& bytes) {
    if (bytes.empty()) return {};
    const int size = MultiByteToWideChar(CP_OEMCP, 0, bytes.data(), int(bytes.size()), nullptr, 0);
    std::wstring text(size_t(size > 0 ? size : 0), L'\0');
    if (size > 0) MultiByteToWideChar(CP_OEMCP, 0, bytes.data(), int(bytes.size()), text.data(), size);
    return text;
}

namespace {

struct Handle {
    HANDLE h = nullptr;
    Handle() = default;
    explicit Handle(HANDLE handle) : h(handle) {}
    ~Handle() { reset(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    void reset() {
        if (h && h != INVALID_HANDLE_VALUE) CloseHandle(h);
        h = nullptr;
    }
};

bool isBatchFile(const std::wstring& program) {
    std::wstring lower = program;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](wchar_t c) { return wchar_t(std::towlower(c)); });
    while (!lower.empty() && (lower.back() == L' ' || lower.back() == L'.')) lower.pop_back();
    const auto endsWith = [&](std::wstring_view tail) {
        return lower.size() >= tail.size() && lower.compare(lower.size() - tail.size(), tail.size(), tail) == 0;
    };
    return endsWith(L".bat") || endsWith(L".cmd");
}

// A pipe whose write end the child inherits; the read end stays ours.
void makeOutputPipe(Handle& readEnd, Handle& writeEnd) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    if (!CreatePipe(&readEnd.h, &writeEnd.h, &inherit, 0)) throw Win32Error("cannot create a pipe", GetLastError());
    SetHandleInformation(readEnd.h, HANDLE_FLAG_INHERIT, 0);
}

// How long output may still come after the program ended when no job could
// end what it started: a process we cannot reach may hold the pipe for ever.
constexpr DWORD kOrphanedPipeGraceMs = 2000;

// Reads a pipe to its end on a thread of its own.
class Drain {
public:
    Drain(HANDLE pipe, std::string& into)
        : m_thread([this, pipe, &into] {
              m_threadId = GetCurrentThreadId();
              char buffer[4096];
              DWORD read = 0;
              while (ReadFile(pipe, buffer, sizeof buffer, &read, nullptr) && read > 0) into.append(buffer, read);
              m_done = true;
          }) {}
    ~Drain() {
        if (m_thread.joinable()) m_thread.join();
    }
    Drain(const Drain&) = delete;
    Drain& operator=(const Drain&) = delete;

    // Waits for the end of the pipe, or with `graceMs` for at most that long
    // before the read is cancelled.
    void finish(std::optional<DWORD> graceMs) {
        if (graceMs) {
            const ULONGLONG deadline = GetTickCount64() + *graceMs;
            while (!m_done && GetTickCount64() < deadline) Sleep(10);
            // Again and again: the thread may be between two reads.
            while (!m_done) {
                if (const DWORD id = m_threadId) {
                    if (HANDLE thread = OpenThread(THREAD_TERMINATE, FALSE, id)) {
                        CancelSynchronousIo(thread);
                        CloseHandle(thread);
                    }
                }
                Sleep(10);
            }
        }
        m_thread.join();
    }

private:
    std::atomic<DWORD> m_threadId{0};
    std::atomic<bool> m_done{false};
    std::thread m_thread;  // last: it uses the two above
};

}  // namespace

CommandResult runCommand(const std::wstring& program, const std::vector<std::wstring>& arguments,
                         std::optional<unsigned long> timeoutMs, Confinement confinement) {
    const std::wstring path = resolveProgram(program);
    if (isBatchFile(path)) throw Win32Error("batch files are not started", ERROR_INVALID_PARAMETER);
    std::wstring commandLine = buildCommandLine(path, arguments);

    Handle outRead, outWrite, errRead, errWrite;
    makeOutputPipe(outRead, outWrite);
    makeOutputPipe(errRead, errWrite);
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    Handle input(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr));
    if (input.h == INVALID_HANDLE_VALUE) throw Win32Error("cannot open NUL", GetLastError());

    // Only these three handles reach the child, so two commands started at the
    // same time never hold each other's pipes open.
    HANDLE inherited[] = {input.h, outWrite.h, errWrite.h};
    SIZE_T attributeSize = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &attributeSize);
    auto attributeBuffer = std::make_unique<unsigned char[]>(attributeSize);
    auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributeBuffer.get());
    if (!InitializeProcThreadAttributeList(attributes, 1, 0, &attributeSize))
        throw Win32Error("cannot prepare the process attributes", GetLastError());
    struct ListGuard {
        LPPROC_THREAD_ATTRIBUTE_LIST list;
        ~ListGuard() { DeleteProcThreadAttributeList(list); }
    } listGuard{attributes};
    if (!UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited, sizeof inherited, nullptr,
                                   nullptr))
        throw Win32Error("cannot prepare the process attributes", GetLastError());

    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = input.h;
    startup.StartupInfo.hStdOutput = outWrite.h;
    startup.StartupInfo.hStdError = errWrite.h;
    startup.lpAttributeList = attributes;

    // A job holds the child and whatever it starts, so a time-out ends them all.
    // Where the system refuses one, the child alone is ended.
    std::optional<Job> job;
    if (confinement == Confinement::job) {
        try {
            job.emplace();
        } catch (const Win32Error&) {
        }
    }

    PROCESS_INFORMATION started{};
    const DWORD flags = CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT | EXTENDED_STARTUPINFO_PRESENT | CREATE_SUSPENDED;
    // A path is started as it is; a bare name that is not a system command is
    // searched for the way the system searches for programs.
    const bool bare = path.find_first_of(L"\\/:") == std::wstring::npos;
    if (!CreateProcessW(bare ? nullptr : path.c_str(), commandLine.data(), nullptr, nullptr, TRUE, flags, nullptr, nullptr,
                        &startup.StartupInfo, &started))
        throw Win32Error("cannot start " + toUtf8(program), GetLastError());
    Handle process(started.hProcess);
    Handle thread(started.hThread);
    if (job && !job->assign(process.h)) job.reset();
    ResumeThread(thread.h);
    // Our copies of the write ends go, so the reads end when the child's do.
    outWrite.reset();
    errWrite.reset();
    input.reset();

    CommandResult result;
    Drain errors(errRead.h, result.standardError);
    Drain output(outRead.h, result.standardOutput);
    const DWORD waited = WaitForSingleObject(process.h, timeoutMs ? DWORD(*timeoutMs) : INFINITE);
    if (waited != WAIT_OBJECT_0) {
        result.timedOut = true;
        if (job)
            job->terminate();
        else
            TerminateProcess(process.h, 1);
        WaitForSingleObject(process.h, 5000);
    }
    // Whatever it started and left running may still hold the pipes: they end
    // with the job, or else the reads are given up after a while.
    if (job) job->terminate();
    const std::optional<DWORD> grace = job ? std::nullopt : std::optional<DWORD>(kOrphanedPipeGraceMs);
    output.finish(grace);
    errors.finish(grace);
    DWORD code = 0;
    GetExitCodeProcess(process.h, &code);
    result.exitCode = code;
    return result;
}

}  // namespace vantrel::win32
