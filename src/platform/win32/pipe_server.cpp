/*
 * Serves one named pipe to one client at a time with overlapped I/O on a thread of its own.
 * start() builds the access list, the pipe and two events, then launches run(), which waits for a
 * client, moves bytes both ways and goes back to waiting when the client leaves. Other threads
 * never touch the pipe's data directly: send() and dropClient() change state under m_queueMutex
 * and set the wake event, and run() acts on it. stop() signals the thread and joins it before it
 * closes the handles the thread uses.
 */
#include "win32/pipe_server.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include "win32/error.h"

namespace vantrel::win32 {

namespace {

// Serves as the size of the pipe's own buffers, of the read buffer and of the largest single
// write.
constexpr DWORD kBufferSize = 64 * 1024;

struct Handle {
    HANDLE h = nullptr;
    explicit Handle(HANDLE handle = nullptr) : h(handle) {}
    ~Handle() {
        if (h && h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
};

// A SID in a buffer of its own.
using SidBuffer = std::vector<unsigned char>;

// The SID that GetTokenInformation returns lies inside the token buffer, so it is copied into a
// buffer that can outlive this call.
SidBuffer currentUserSid() {
    Handle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token.h)) throw Win32Error("cannot open the process token", GetLastError());
    DWORD size = 0;
    // This call is meant to fail: with no buffer it only reports the size needed.
    GetTokenInformation(token.h, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    if (size == 0 || !GetTokenInformation(token.h, TokenUser, buffer.data(), size, &size))
        throw Win32Error("cannot read the process user", GetLastError());
    const PSID sid = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
    SidBuffer copy(GetLengthSid(sid));
    if (!CopySid(DWORD(copy.size()), copy.data(), sid)) throw Win32Error("cannot copy the user SID", GetLastError());
    return copy;
}

// Starts with room for the largest SID, then shrinks to the size the system reports.
SidBuffer wellKnownSid(WELL_KNOWN_SID_TYPE type) {
    DWORD size = SECURITY_MAX_SID_SIZE;
    SidBuffer sid(size);
    if (!CreateWellKnownSid(type, nullptr, sid.data(), &size)) throw Win32Error("cannot make a well-known SID", GetLastError());
    sid.resize(size);
    return sid;
}

// Both the pipe's descriptor and pipeAccessSids() are built from this list, so the texts shown
// match the entries granted. The user comes before LocalSystem.
std::vector<SidBuffer> admittedSids(const PipeAccess& access) {
    std::vector<SidBuffer> sids;
    if (access.currentUser) sids.push_back(currentUserSid());
    if (access.localSystem) sids.push_back(wellKnownSid(WinLocalSystemSid));
    return sids;
}

std::wstring sidText(const SidBuffer& sid) {
    wchar_t* text = nullptr;
    if (!ConvertSidToStringSidW(const_cast<unsigned char*>(sid.data()), &text)) throw Win32Error("cannot show a SID", GetLastError());
    std::wstring result(text);
    LocalFree(text);
    return result;
}

// A descriptor whose DACL grants read and write to exactly these SIDs: with
// a DACL present, whoever is not named is refused (no Everyone, no anonymous).
class PipeSecurity {
public:
    // m_sids is filled first and kept unchanged while the entries are built, since each entry
    // points at SID bytes instead of holding them.
    explicit PipeSecurity(const PipeAccess& access) : m_sids(admittedSids(access)) {
        std::vector<EXPLICIT_ACCESS_W> entries;
        for (auto& sid : m_sids) {
            EXPLICIT_ACCESS_W entry{};
            entry.grfAccessPermissions = GENERIC_READ | GENERIC_WRITE | SYNCHRONIZE;
            entry.grfAccessMode = SET_ACCESS;
            entry.grfInheritance = NO_INHERITANCE;
            entry.Trustee.TrusteeForm = TRUSTEE_IS_SID;
            entry.Trustee.TrusteeType = TRUSTEE_IS_UNKNOWN;
            // With TRUSTEE_IS_SID this field carries a pointer to a SID, not a name, hence the
            // cast.
            entry.Trustee.ptstrName = reinterpret_cast<LPWSTR>(sid.data());
            entries.push_back(entry);
        }
        const DWORD status = SetEntriesInAclW(ULONG(entries.size()), entries.data(), nullptr, &m_acl);
        if (status != ERROR_SUCCESS) throw Win32Error("cannot build the pipe's access list", status);
        if (!InitializeSecurityDescriptor(&m_descriptor, SECURITY_DESCRIPTOR_REVISION) ||
            !SetSecurityDescriptorDacl(&m_descriptor, TRUE, m_acl, FALSE)) {
            // The destructor does not run when the constructor throws, so the list is freed here,
            // after the error code has been saved.
            const DWORD error = GetLastError();
            LocalFree(m_acl);
            throw Win32Error("cannot build the pipe's security descriptor", error);
        }
        m_attributes = {sizeof(SECURITY_ATTRIBUTES), &m_descriptor, FALSE};
    }
    ~PipeSecurity() { LocalFree(m_acl); }
    // m_attributes points at m_descriptor, which points at m_acl. A copy would still refer to the
    // first object's descriptor and free the same list twice.
    PipeSecurity(const PipeSecurity&) = delete;
    PipeSecurity& operator=(const PipeSecurity&) = delete;
    SECURITY_ATTRIBUTES* attributes() { return &m_attributes; }

private:
    std::vector<SidBuffer> m_sids;
    PACL m_acl = nullptr;
    SECURITY_DESCRIPTOR m_descriptor{};
    SECURITY_ATTRIBUTES m_attributes{};
};

// Waits for an overlapped operation or the stop event; false on stop (the
// operation is then cancelled and finished).
bool waitOrStop(HANDLE file, OVERLAPPED& operation, HANDLE stopEvent) {
    // The operation comes first because the lowest signalled index wins: if it completes just as a
    // stop is requested, it counts as completed.
    HANDLE events[] = {operation.hEvent, stopEvent};
    if (WaitForMultipleObjects(2, events, FALSE, INFINITE) == WAIT_OBJECT_0) return true;
    CancelIoEx(file, &operation);
    DWORD ignored = 0;
    // Cancelling is only a request. TRUE waits until the operation has really ended, because the
    // system may write to the caller's OVERLAPPED until then.
    GetOverlappedResult(file, &operation, &ignored, TRUE);
    return false;
}

}  // namespace

std::vector<std::wstring> pipeAccessSids(const PipeAccess& access) {
    std::vector<std::wstring> texts;
    for (const auto& sid : admittedSids(access)) texts.push_back(sidText(sid));
    return texts;
}

PipeServer::PipeServer(Events events, PipeAccess access, std::size_t queueLimit)
    : m_events(std::move(events)), m_access(access), m_queueLimit(queueLimit) {}

// The thread uses this object's members, so it must have ended before they are destroyed.
PipeServer::~PipeServer() { stop(); }

// A running server is stopped first, which drops its client without an event. The descriptor is
// only needed while the pipe is created, so it may go when this function returns.
void PipeServer::start(const std::wstring& name) {
    stop();
    PipeSecurity security(m_access);
    // The first instance, or nothing: a pipe of that name made by someone else
    // before us must not receive the core's traffic.
    HANDLE pipe = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                                   PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1,
                                   kBufferSize, kBufferSize, 0, security.attributes());
    if (pipe == INVALID_HANDLE_VALUE) throw Win32Error("cannot create the pipe " + toUtf8(name), GetLastError());
    // The stop event is manual-reset: once set it stays set, so whichever wait run() reaches next
    // sees it. The wake event resets itself, and several signals may merge into one because run()
    // looks at the shared state again after each wake.
    HANDLE stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE wakeEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!stopEvent || !wakeEvent) {
        const DWORD error = GetLastError();
        CloseHandle(pipe);
        if (stopEvent) CloseHandle(stopEvent);
        if (wakeEvent) CloseHandle(wakeEvent);
        throw Win32Error("cannot create an event", error);
    }
    // The members are set only when all the handles exist, so a failure above leaves the server
    // stopped. They are set before the thread starts because run() reads them without a lock.
    m_pipe = pipe;
    m_stopEvent = stopEvent;
    m_wakeEvent = wakeEvent;
    m_thread = std::thread([this] { run(); });
}

// A null m_pipe means not running, so repeated calls do nothing. Call this from a thread other
// than the server's own, as a thread cannot join itself; an event handler must therefore not call
// it.
void PipeServer::stop() {
    if (!m_pipe) return;
    SetEvent(static_cast<HANDLE>(m_stopEvent));
    if (m_thread.joinable()) m_thread.join();
    {
        // With m_connected false, a later send() or dropClient() returns before it touches the
        // wake event, which is closed below.
        std::lock_guard lock(m_queueMutex);
        m_connected = false;
        m_dropRequested = false;
        m_queue.clear();
        m_queuedBytes = 0;
    }
    CloseHandle(static_cast<HANDLE>(m_pipe));
    CloseHandle(static_cast<HANDLE>(m_stopEvent));
    CloseHandle(static_cast<HANDLE>(m_wakeEvent));
    m_pipe = m_stopEvent = m_wakeEvent = nullptr;
}

// Only leaves a request; run() does the disconnecting at its next turn. From here on send()
// answers noClient, although isConnected() stays true until run() has cleaned up.
void PipeServer::dropClient() {
    std::lock_guard lock(m_queueMutex);
    if (!m_connected) return;
    m_dropRequested = true;
    SetEvent(static_cast<HANDLE>(m_wakeEvent));
}

// The check and the SetEvent happen under one lock, so the event is still open when it is set.
PipeServer::SendResult PipeServer::send(std::string_view bytes) {
    std::lock_guard lock(m_queueMutex);
    if (!m_connected || m_dropRequested) return SendResult::noClient;
    // An empty entry must not enter the queue: run() would take it out, start no write for it and
    // leave the entries behind it waiting for another wake.
    if (bytes.empty()) return SendResult::queued;
    // Reaching the limit exactly is allowed: with a limit of 100 and 90 bytes queued, 10 more are
    // taken and 11 are refused. Bytes are taken whole or not at all.
    if (m_queuedBytes + bytes.size() > m_queueLimit) return SendResult::clientNotReading;
    m_queue.emplace_back(bytes);
    m_queuedBytes += bytes.size();
    SetEvent(static_cast<HANDLE>(m_wakeEvent));
    return SendResult::queued;
}

// The outer loop turns once per client or failed connect, the inner one once per wake. Event
// handlers run on this thread, so a slow handler holds up reads and writes alike.
void PipeServer::run() {
    const HANDLE pipe = static_cast<HANDLE>(m_pipe);
    const HANDLE stopEvent = static_cast<HANDLE>(m_stopEvent);
    const HANDLE wakeEvent = static_cast<HANDLE>(m_wakeEvent);
    Handle connectEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    Handle readEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    Handle writeEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!connectEvent.h || !readEvent.h || !writeEvent.h) {
        if (m_events.error) m_events.error("cannot create an event: " + systemMessage(GetLastError()));
        return;
    }
    // The codes left out mean that the client has gone or the operation was cancelled. Those are
    // ordinary ends of a connection, told by the disconnected event instead of an error.
    const auto reportFailure = [this](const char* what, DWORD error) {
        if (error != ERROR_BROKEN_PIPE && error != ERROR_PIPE_NOT_CONNECTED && error != ERROR_NO_DATA &&
            error != ERROR_OPERATION_ABORTED && m_events.error)
            m_events.error(std::string(what) + systemMessage(error));
    };
    std::vector<char> buffer(kBufferSize);
    for (;;) {
        OVERLAPPED connecting{};
        connecting.hEvent = connectEvent.h;
        ResetEvent(connectEvent.h);
        bool connected = ConnectNamedPipe(pipe, &connecting);
        if (!connected) {
            DWORD error = GetLastError();
            // The client came between the creation of the pipe and this call. It is connected
            // already, and nothing is pending to wait for.
            if (error == ERROR_PIPE_CONNECTED) {
                connected = true;
            } else if (error == ERROR_IO_PENDING) {
                if (!waitOrStop(pipe, connecting, stopEvent)) return;
                DWORD ignored = 0;
                connected = GetOverlappedResult(pipe, &connecting, &ignored, FALSE);
                if (!connected) error = GetLastError();
            } else if (error == ERROR_NO_DATA) {
                // A client came and went before we saw it.
                DisconnectNamedPipe(pipe);
                continue;
            }
            if (!connected) {
                if (m_events.error) m_events.error("pipe connect failed: " + systemMessage(error));
                DisconnectNamedPipe(pipe);
                // Not in a tight loop: wait a little, or stop.
                if (WaitForSingleObject(stopEvent, 200) == WAIT_OBJECT_0) return;
                continue;
            }
        }
        {
            // The state is cleared before the connected event, so whatever a handler sends from
            // within that event stays queued. The lock is released first, since send() takes it
            // too.
            std::lock_guard lock(m_queueMutex);
            m_connected = true;
            m_dropRequested = false;
            m_queue.clear();
            m_queuedBytes = 0;
        }
        if (m_events.connected) m_events.connected();

        // One read always pending; one write pending while anything is queued.
        OVERLAPPED reading{}, writing{};
        reading.hEvent = readEvent.h;
        writing.hEvent = writeEvent.h;
        bool readPending = false, writePending = false, stopping = false;
        DWORD waitFailure = ERROR_SUCCESS;
        std::string outgoing;
        for (;;) {
            {
                std::lock_guard lock(m_queueMutex);
                if (m_dropRequested) break;
            }
            if (!readPending) {
                ResetEvent(readEvent.h);
                reading = OVERLAPPED{};
                reading.hEvent = readEvent.h;
                // Success and ERROR_IO_PENDING are handled alike: a read that finishes at once
                // also signals its event, and its result is collected below.
                if (!ReadFile(pipe, buffer.data(), DWORD(buffer.size()), nullptr, &reading) && GetLastError() != ERROR_IO_PENDING) {
                    reportFailure("pipe read failed: ", GetLastError());
                    break;
                }
                readPending = true;
            }
            if (!writePending) {
                {
                    std::lock_guard lock(m_queueMutex);
                    // The next entry is taken only when the last one is fully written. While a
                    // write is pending, outgoing must not change, because the system reads from
                    // its memory.
                    if (outgoing.empty() && !m_queue.empty()) {
                        outgoing = std::move(m_queue.front());
                        m_queue.pop_front();
                        // The entry being written no longer counts towards the limit, so a client
                        // can have that much more outstanding than m_queueLimit.
                        m_queuedBytes -= outgoing.size();
                    }
                }
                if (!outgoing.empty()) {
                    ResetEvent(writeEvent.h);
                    writing = OVERLAPPED{};
                    writing.hEvent = writeEvent.h;
                    // Long entries go out in pieces: 150,000 bytes become writes of 65,536, 65,536
                    // and 18,928.
                    const DWORD chunk = DWORD(std::min<size_t>(outgoing.size(), kBufferSize));
                    if (!WriteFile(pipe, outgoing.data(), chunk, nullptr, &writing) && GetLastError() != ERROR_IO_PENDING) {
                        reportFailure("pipe write failed: ", GetLastError());
                        break;
                    }
                    writePending = true;
                }
            }
            // Stop comes first so that it wins over the rest. The write event comes last so that
            // it can be left out when no write is pending: it stays signalled after a finished
            // write and would make the loop spin.
            HANDLE waits[] = {stopEvent, readEvent.h, wakeEvent, writeEvent.h};
            const DWORD woke = WaitForMultipleObjects(writePending ? 4 : 3, waits, FALSE, INFINITE);
            if (woke == WAIT_OBJECT_0) {
                stopping = true;
                break;
            }
            if (woke == WAIT_FAILED) {
                // Nothing would change on the next turn: the loop would only spin.
                waitFailure = GetLastError();
                break;
            }
            // Both may have finished: look at each, so a flood of reads never
            // starves the writes.
            bool failed = false;
            if (readPending && HasOverlappedIoCompleted(&reading)) {
                readPending = false;
                DWORD read = 0;
                if (!GetOverlappedResult(pipe, &reading, &read, FALSE)) {
                    reportFailure("pipe read failed: ", GetLastError());
                    failed = true;
                } else if (read > 0 && m_events.data) {
                    // The handler gets a copy, so the buffer is free for the next read.
                    m_events.data(std::string(buffer.data(), read));
                }
            }
            if (!failed && writePending && HasOverlappedIoCompleted(&writing)) {
                writePending = false;
                DWORD written = 0;
                if (!GetOverlappedResult(pipe, &writing, &written, FALSE)) {
                    reportFailure("pipe write failed: ", GetLastError());
                    failed = true;
                } else {
                    // Only what was written is removed; the rest goes out on the next turn.
                    outgoing.erase(0, written);
                }
            }
            if (failed) break;
        }

        // Whatever is still under way ends here, before the buffers go.
        if (readPending || writePending) {
            CancelIoEx(pipe, nullptr);
            DWORD ignored = 0;
            // Both waits are needed because the operations use buffers and OVERLAPPED structures
            // that belong to this function.
            if (readPending) GetOverlappedResult(pipe, &reading, &ignored, TRUE);
            if (writePending) GetOverlappedResult(pipe, &writing, &ignored, TRUE);
        }
        {
            // Bytes not yet written are discarded, and isConnected() is already false when the
            // disconnected handler runs.
            std::lock_guard lock(m_queueMutex);
            m_connected = false;
            m_dropRequested = false;
            m_queue.clear();
            m_queuedBytes = 0;
        }
        // The single pipe instance must be disconnected before ConnectNamedPipe can take another
        // client on it.
        DisconnectNamedPipe(pipe);
        if (stopping) return;
        if (waitFailure != ERROR_SUCCESS && m_events.error)
            m_events.error("the pipe stopped serving: waiting failed: " + systemMessage(waitFailure));
        if (m_events.disconnected) m_events.disconnected();
        if (waitFailure != ERROR_SUCCESS) return;
        // A stop may have come while the client was being dropped. Without this look, a new client
        // could still be announced, as waitOrStop() prefers a finished connect.
        if (WaitForSingleObject(stopEvent, 0) == WAIT_OBJECT_0) return;
    }
}

// Asks the system for the descriptor of the live pipe, not for what start() meant to set. The text
// is empty while the server is stopped.
std::wstring PipeServer::securityDescriptorText() const {
    if (!m_pipe) return {};
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const SECURITY_INFORMATION parts = OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
    const DWORD status =
        GetSecurityInfo(static_cast<HANDLE>(m_pipe), SE_KERNEL_OBJECT, parts, nullptr, nullptr, nullptr, nullptr, &descriptor);
    if (status != ERROR_SUCCESS) throw Win32Error("cannot read the pipe's security", status);
    wchar_t* text = nullptr;
    const BOOL converted =
        ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor, SDDL_REVISION_1, parts, &text, nullptr);
    LocalFree(descriptor);
    if (!converted) throw Win32Error("cannot show the pipe's security", GetLastError());
    std::wstring result(text);
    LocalFree(text);
    return result;
}

}  // namespace vantrel::win32
