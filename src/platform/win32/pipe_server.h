#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vantrel::win32 {

// Who may open the pipe. The app's pipe admits the current user (the core the
// app starts itself) and LocalSystem (the account of the helper service that
// starts the core for TUN); nobody else, and no client from another machine.
struct PipeAccess {
    bool currentUser = true;
    bool localSystem = true;
};

// The SIDs (as "S-1-…" texts) a descriptor built for `access` admits, in the
// order of its entries; for tests and logs.
std::vector<std::wstring> pipeAccessSids(const PipeAccess& access);

// The pipe server the core connects to: one client at a time, bytes in both
// directions (the framing of messages is the caller's). Events come on the
// server's own thread, in order; the caller hands them to its own thread.
class PipeServer {
public:
    struct Events {
        std::function<void()> connected;
        std::function<void(std::string bytes)> data;
        std::function<void()> disconnected;
        std::function<void(std::string text)> error;
    };

    // What may wait unwritten for a client: above the largest message (a
    // 64 MiB frame), so only a client that stopped reading ever reaches it.
    static constexpr std::size_t kDefaultQueueLimit = 96u * 1024u * 1024u;

    explicit PipeServer(Events events, PipeAccess access = {}, std::size_t queueLimit = kDefaultQueueLimit);
    ~PipeServer();
    PipeServer(const PipeServer&) = delete;
    PipeServer& operator=(const PipeServer&) = delete;

    // (Re)starts listening on `name` ("\\.\pipe\…"). Raises a Win32Error when
    // the pipe cannot be made, for example when another process already owns
    // a pipe of that name (we are always its first instance).
    void start(const std::wstring& name);
    enum class SendResult { queued, noClient, clientNotReading };
    // Queues `bytes` for the connected client and returns at once (the
    // server's thread writes them in order). A client that stops reading
    // never holds the caller up: once the queue would pass its limit, bytes
    // are refused with clientNotReading until the client reads again.
    SendResult send(std::string_view bytes);
    // Drops the connected client (a broken or hostile peer); the disconnected
    // event follows, and the pipe waits for the next client.
    void dropClient();
    // Stops listening and drops the client; no event follows.
    void stop();
    bool isConnected() const {
        std::lock_guard lock(m_queueMutex);
        return m_connected;
    }

    // The security descriptor the server's pipe carries (owner, group and
    // access list), as SDDL; for tests.
    std::wstring securityDescriptorText() const;

private:
    void run();

    Events m_events;
    PipeAccess m_access;
    void* m_pipe = nullptr;
    void* m_stopEvent = nullptr;
    void* m_wakeEvent = nullptr;  // something was queued, or the client is to be dropped
    std::thread m_thread;
    std::size_t m_queueLimit;
    mutable std::mutex m_queueMutex;  // guards the four below
    std::deque<std::string> m_queue;
    std::size_t m_queuedBytes = 0;
    bool m_connected = false;
    bool m_dropRequested = false;
};

}  // namespace vantrel::win32
