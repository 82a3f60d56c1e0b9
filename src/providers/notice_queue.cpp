/*
 * Shows notices one at a time: message() queues, processQueue() moves the front notice to the
 * shown list and starts its timer, and removeMessage() takes it away and calls processQueue() for
 * the next. m_busy is true while a notice is on screen and holds the others back.
 */
#include "providers/notice_queue.h"

#include <algorithm>

#include "common/log.h"

namespace vantrel {

NoticeQueue::~NoticeQueue() {
    m_timers.clear();
    m_queue.clear();
}

void NoticeQueue::message(const QString& text, std::optional<MessageAction> actionState) {
    appLog(QStringLiteral("message: ") + text);
    const bool waitingAlready = std::any_of(m_queue.begin(), m_queue.end(), [&](const CommonMessage& m) {
        return m.text == text && m.actionState == actionState;
    });
    if (!waitingAlready) {
        CommonMessage notice = CommonMessage::make(text);
        notice.actionState = std::move(actionState);
        m_queue.push_back(std::move(notice));
        while (m_queue.size() > kMaxWaiting) m_queue.pop_front();
    }
    processQueue();
}

void NoticeQueue::processQueue() {
    if (m_busy || m_queue.empty()) return;
    m_busy = true;
    CommonMessage notice = m_queue.front();
    m_queue.pop_front();
    auto shown = m_shown.get();
    shown.push_back(notice);
    m_shown.set(std::move(shown));
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    const QString id = notice.id;
    QObject::connect(timer.get(), &QTimer::timeout, [this, id] { removeMessage(id); });
    timer->start(notice.duration);
    m_timers[id] = std::move(timer);
}

void NoticeQueue::removeMessage(const QString& id) {
    if (auto it = m_timers.find(id); it != m_timers.end()) {
        it->second->stop();
        // Deleting the timer here would destroy it inside its own signal, so ownership passes to
        // the event loop.
        it->second.release()->deleteLater();  // may be running its own timeout
        m_timers.erase(it);
    }
    auto shown = m_shown.get();
    std::erase_if(shown, [&](const CommonMessage& m) { return m.id == id; });
    m_shown.set(std::move(shown));
    m_busy = false;
    processQueue();
}

void NoticeQueue::cancelMessage(const QString& id) {
    std::erase_if(m_queue, [&](const CommonMessage& m) { return m.id == id; });
    // Only a shown notice has a timer. Calling removeMessage() for another id would clear m_busy
    // and let a second notice appear beside the current one.
    if (m_timers.count(id)) removeMessage(id);
}

void NoticeQueue::triggerAction(const QString& id) {
    // The action is copied first because cancelMessage() drops the notice that holds it; an id
    // that is not on screen leaves it empty and runs nothing.
    std::optional<MessageAction> action;
    for (const auto& m : m_shown.get())
        if (m.id == id) action = m.actionState;
    cancelMessage(id);
    if (action && action->action && *action->action) (*action->action)();
}

}  // namespace vantrel
