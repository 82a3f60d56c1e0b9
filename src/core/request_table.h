#pragma once

#include <coroutine>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include "common/timings.h"
#include "core/core_handler_interface.h"

namespace vantrel {

// The requests that wait for the core's reply. A request is found by a
// number read from its id rather than by hashing the text, is answered by
// resuming its waiter directly (no promise, future or watcher), and leaves
// the table as soon as it is answered, times out or is abandoned. All its
// time limits share one timer.
class RequestTable : public QObject {
public:
    // One request; it lives in the frame of the coroutine that waits for it
    // (co_await reply() once, after add()).
    class Request {
    public:
        Request() = default;
        ~Request();
        Request(const Request&) = delete;
        Request& operator=(const Request&) = delete;

        const std::string& id() const { return m_id; }

        struct Reply {
            Request* request;
            bool await_ready() const noexcept { return request->m_done; }
            void await_suspend(std::coroutine_handle<> waiter) const noexcept { request->m_waiter = waiter; }
            CoreReply await_resume() const noexcept { return std::move(request->m_reply); }
        };
        // The reply, or none at the limit or when abandoned.
        Reply reply() { return Reply{this}; }

    private:
        friend class RequestTable;
        RequestTable* m_table = nullptr;  // while it waits
        std::string m_id;
        quint64 m_key = 0;
        quint64 m_serial = 0;
        qint64 m_due = 0;
        CoreReply m_reply;
        bool m_done = false;
        std::coroutine_handle<> m_waiter;
    };

    explicit RequestTable(QObject* parent = nullptr);
    // Requests still waiting end with nothing; their waiters resume from the
    // event loop, when the table is gone.
    ~RequestTable() override;
    RequestTable(const RequestTable&) = delete;
    RequestTable& operator=(const RequestTable&) = delete;

    // Gives `request` its id, "<method>#<microseconds since the epoch><8 random
    // letters>", and holds it until it is answered or `limit` passed; at the
    // limit it ends with nothing.
    void add(Request& request, std::string_view method, Millis limit);

    // The waiting request of that id, or none.
    Request* find(std::string_view id) const;
    bool isWaiting(std::string_view id) const { return find(id) != nullptr; }

    // Ends `request` with `reply` and resumes its waiter now; the request
    // leaves the table first.
    void complete(Request& request, CoreReply reply);

    // Ends every waiting request with nothing; the waiters resume from the
    // event loop, not inside this call.
    void abandonAll();

    std::size_t size() const { return std::size_t(m_waiting.size()); }
    // Deadlines held, stale ones included (for tests: they must stay bounded).
    std::size_t deadlinesHeld() const { return m_deadlines.size(); }
    QStringList ids() const;

private:
    struct Deadline {
        qint64 due;  // ms on m_clock
        quint64 key;
        quint64 serial;
        bool operator>(const Deadline& other) const { return due > other.due; }
    };

    static quint64 keyOf(std::string_view id);
    void remove(Request& request);
    void pushDeadline(const Deadline& deadline);
    void arm();
    void fire();
    static void resumeLater(std::vector<std::coroutine_handle<>> waiters);

    QHash<quint64, Request*> m_waiting;
    std::vector<Deadline> m_deadlines;  // a min-heap on `due`; answered requests leave stale entries
    QElapsedTimer m_clock;
    QTimer m_timer;
    qint64 m_armedFor = -1;
    quint64 m_nextSerial = 1;
    std::mt19937_64 m_random;
};

}  // namespace vantrel
