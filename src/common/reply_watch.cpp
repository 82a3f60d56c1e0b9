/*
 * Both timers end in stop(), which keeps a reason and queues an abort; the aborted reply then
 * finishes, which wakes the coroutine waiting in finished(), and stopped() tells why.
 */
#include "common/reply_watch.h"

#include <QCoroSignal>

namespace vantrel {

ReplyWatch::ReplyWatch(QNetworkReply* reply, Millis stallLimit, Millis overallLimit) : m_reply(reply) {
    m_stall.setSingleShot(true);
    m_stall.setInterval(stallLimit);
    QObject::connect(&m_stall, &QTimer::timeout, &m_stall, [this] { stop(Stop::stalled); });
    m_overall.setSingleShot(true);
    m_overall.setInterval(overallLimit);
    QObject::connect(&m_overall, &QTimer::timeout, &m_stall, [this] { stop(Stop::timedOut); });
}

void ReplyWatch::onData(std::function<void()> handler) {
    // With m_stall as context the connection dies with this object, so the captured `this` is not
    // used after it.
    QObject::connect(m_reply, &QNetworkReply::readyRead, &m_stall, [this, handler = std::move(handler)] {
        if (!running()) return;
        m_stall.start();
        handler();
    });
}

void ReplyWatch::stop(Stop why) {
    if (!running()) return;
    m_stopped = why;
    QMetaObject::invokeMethod(m_reply, &QNetworkReply::abort, Qt::QueuedConnection);
}

QCoro::Task<> ReplyWatch::finished() {
    m_stall.start();
    m_overall.start();
    // A reply that has already finished does not signal again, so awaiting it here would never
    // end.
    if (!m_reply->isFinished()) co_await qCoro(m_reply, &QNetworkReply::finished);
    m_stall.stop();
    m_overall.stop();
}

}  // namespace vantrel
