#pragma once

#include <functional>
#include <memory>

#include <QCoroTask>
#include <QNetworkReply>
#include <QTimer>

#include "common/timings.h"

namespace vantrel {

// Owns a reply: it is cut off from its receivers and deleted later, so it
// never reaches a receiver that went away with the download.
struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const {
        reply->disconnect();
        reply->deleteLater();
    }
};
using ReplyPtr = std::unique_ptr<QNetworkReply, ReplyDeleter>;

// Ends a download that stalls or runs too long: no data for `stallLimit`,
// or `overallLimit` in all (a server that sends a byte now and then is never
// stalled). The first reason to stop is the one kept; the abort is queued,
// as a reply must not finish inside its own signal. Lives on the download's
// coroutine frame, and so do the connections made with `context()`.
class ReplyWatch {
public:
    enum class Stop { none, stalled, timedOut, tooLarge, cancelled, writeFailed };

    ReplyWatch(QNetworkReply* reply, Millis stallLimit, Millis overallLimit);
    ReplyWatch(const ReplyWatch&) = delete;
    ReplyWatch& operator=(const ReplyWatch&) = delete;

    // Runs on each arrival of data while nothing stopped the download.
    void onData(std::function<void()> handler);
    void stop(Stop why);
    Stop stopped() const { return m_stopped; }
    bool running() const { return m_stopped == Stop::none; }
    // The context for the caller's own connections to the reply.
    QObject* context() { return &m_stall; }

    // Starts the limits and waits for the reply's end.
    QCoro::Task<> finished();

private:
    QNetworkReply* m_reply;
    Stop m_stopped = Stop::none;
    QTimer m_stall;
    QTimer m_overall;
};

}  // namespace vantrel
