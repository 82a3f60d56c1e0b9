#pragma once

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QTimer>

#include "common/common_message.h"
#include "state/cell.h"

namespace vantrel {

// The app's short notices: queued, shown one at a time for their duration,
// dismissible, optionally with one action. The overlay view shows `shown()`.
// A notice equal to one still waiting (same text, same action) folds into
// it, and past kMaxWaiting the oldest waiting ones are dropped: a core that
// logs errors faster than they can be shown must not fill the memory.
class NoticeQueue {
public:
    static constexpr std::size_t kMaxWaiting = 20;

    NoticeQueue() = default;
    ~NoticeQueue();
    NoticeQueue(const NoticeQueue&) = delete;
    NoticeQueue& operator=(const NoticeQueue&) = delete;

    // Queues a notice (logged as "message: " and its text, folded or not) and
    // shows it when its turn comes.
    void message(const QString& text, std::optional<MessageAction> actionState = std::nullopt);
    // The user dismissed it: drops it from the queue, or takes it off screen.
    void cancelMessage(const QString& id);
    // Runs the shown notice's action after taking the notice away.
    void triggerAction(const QString& id);

    const Cell<std::vector<CommonMessage>>& shown() const { return m_shown; }
    std::size_t waiting() const { return m_queue.size(); }

private:
    void processQueue();
    void removeMessage(const QString& id);

    Cell<std::vector<CommonMessage>> m_shown;
    std::deque<CommonMessage> m_queue;
    std::map<QString, std::unique_ptr<QTimer>> m_timers;
    bool m_busy = false;
};

}  // namespace vantrel
