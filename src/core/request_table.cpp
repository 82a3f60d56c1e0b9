#include "core/request_table.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstring>
#include <functional>
#include <limits>

#include <QCoreApplication>
#include <QRandomGenerator>

namespace vantrel {

namespace {

// Stale deadlines (of requests answered early) are dropped in one sweep once
// they outnumber the live ones by this many.
constexpr std::size_t kStaleDeadlineSlack = 1024;

}  // namespace

RequestTable::Request::~Request() {
    if (m_table) m_table->remove(*this);
}

RequestTable::RequestTable(QObject* parent) : QObject(parent), m_random(QRandomGenerator::global()->generate64()) {
    m_clock.start();
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &RequestTable::fire);
}

RequestTable::~RequestTable() { abandonAll(); }

quint64 RequestTable::keyOf(std::string_view id) {
    // The id ends in 8 random letters: they make the key.
    quint64 key = 0;
    if (id.size() >= sizeof(key)) std::memcpy(&key, id.data() + id.size() - sizeof(key), sizeof(key));
    return key;
}

void RequestTable::add(Request& request, std::string_view method, Millis limit) {
    using namespace std::chrono;
    const qint64 micros = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    std::string id;
    id.reserve(method.size() + 1 + 20 + 8);
    id.append(method);
    id += '#';
    char digits[24];
    id.append(digits, std::to_chars(digits, digits + sizeof(digits), micros).ptr);
    const std::size_t lettersAt = id.size();
    id.append(8, 'a');
    quint64 key = 0;
    do {
        // One draw gives the 8 letters (26^8 is far below 2^64; the bias is negligible).
        quint64 r = m_random();
        for (std::size_t i = 0; i < 8; ++i) {
            id[lettersAt + i] = char('a' + r % 26);
            r /= 26;
        }
        key = keyOf(id);
    } while (m_waiting.contains(key));

    request.m_table = this;
    request.m_id = std::move(id);
    request.m_key = key;
    request.m_serial = m_nextSerial++;
    request.m_due = m_clock.elapsed() + limit.count();
    request.m_done = false;
    request.m_reply.reset();
    m_waiting.insert(key, &request);
    pushDeadline(Deadline{request.m_due, key, request.m_serial});
}

RequestTable::Request* RequestTable::find(std::string_view id) const {
    Request* request = m_waiting.value(keyOf(id), nullptr);
    return request && request->m_id == id ? request : nullptr;
}

void RequestTable::complete(Request& request, CoreReply reply) {
    request.m_reply = std::move(reply);
    request.m_done = true;
    remove(request);
    // Last: the waiter may go on to anything, this table's end included.
    if (const auto waiter = std::exchange(request.m_waiter, nullptr)) waiter.resume();
}

void RequestTable::remove(Request& request) {
    if (request.m_table != this) return;
    request.m_table = nullptr;
    const auto it = m_waiting.constFind(request.m_key);
    if (it != m_waiting.cend() && it.value() == &request) m_waiting.erase(it);
    if (m_deadlines.size() > 2 * std::size_t(m_waiting.size()) + kStaleDeadlineSlack) {
        m_deadlines.clear();
        for (Request* waiting : std::as_const(m_waiting))
            m_deadlines.push_back(Deadline{waiting->m_due, waiting->m_key, waiting->m_serial});
        std::make_heap(m_deadlines.begin(), m_deadlines.end(), std::greater<>());
    }
}

void RequestTable::abandonAll() {
    std::vector<std::coroutine_handle<>> waiters;
    for (Request* request : std::as_const(m_waiting)) {
        request->m_table = nullptr;
        request->m_reply.reset();
        request->m_done = true;
        if (const auto waiter = std::exchange(request->m_waiter, nullptr)) waiters.push_back(waiter);
    }
    m_waiting.clear();
    m_deadlines.clear();
    m_timer.stop();
    m_armedFor = -1;
    resumeLater(std::move(waiters));
}

QStringList RequestTable::ids() const {
    QStringList ids;
    for (const Request* request : std::as_const(m_waiting)) ids << QString::fromStdString(request->m_id);
    return ids;
}

void RequestTable::pushDeadline(const Deadline& deadline) {
    m_deadlines.push_back(deadline);
    std::push_heap(m_deadlines.begin(), m_deadlines.end(), std::greater<>());
    // Requests mostly share one limit, so a new deadline is rarely the earliest.
    if (m_armedFor < 0 || deadline.due < m_armedFor) arm();
}

void RequestTable::arm() {
    // Deadlines of requests that are gone need no wake-up.
    while (!m_deadlines.empty()) {
        const Deadline& top = m_deadlines.front();
        const Request* request = m_waiting.value(top.key, nullptr);
        if (request && request->m_serial == top.serial) break;
        std::pop_heap(m_deadlines.begin(), m_deadlines.end(), std::greater<>());
        m_deadlines.pop_back();
    }
    if (m_deadlines.empty()) {
        m_timer.stop();
        m_armedFor = -1;
        return;
    }
    const qint64 due = m_deadlines.front().due;
    const qint64 wait = std::max<qint64>(0, due - m_clock.elapsed());
    // Precise below a second; a coarse timer may be early, which fire() allows for.
    m_timer.setTimerType(wait < 1000 ? Qt::PreciseTimer : Qt::CoarseTimer);
    m_timer.start(int(std::min<qint64>(wait, std::numeric_limits<int>::max())));
    m_armedFor = due;
}

void RequestTable::fire() {
    const qint64 now = m_clock.elapsed();
    std::vector<std::coroutine_handle<>> waiters;
    while (!m_deadlines.empty() && m_deadlines.front().due <= now) {
        const Deadline deadline = m_deadlines.front();
        std::pop_heap(m_deadlines.begin(), m_deadlines.end(), std::greater<>());
        m_deadlines.pop_back();
        Request* request = m_waiting.value(deadline.key, nullptr);
        if (!request || request->m_serial != deadline.serial) continue;
        // At the limit the caller gets nothing; a reply after that finds no request.
        m_waiting.remove(deadline.key);
        request->m_table = nullptr;
        request->m_reply.reset();
        request->m_done = true;
        if (const auto waiter = std::exchange(request->m_waiter, nullptr)) waiters.push_back(waiter);
    }
    m_armedFor = -1;
    arm();
    // Last: a waiter may go on to anything, this table's end included.
    for (const auto waiter : waiters) waiter.resume();
}

void RequestTable::resumeLater(std::vector<std::coroutine_handle<>> waiters) {
    if (waiters.empty() || !QCoreApplication::instance()) return;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [waiters = std::move(waiters)] {
            for (const auto waiter : waiters) waiter.resume();
        },
        Qt::QueuedConnection);
}

}  // namespace vantrel
