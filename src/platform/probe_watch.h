#pragma once

#include <functional>
#include <optional>

#include <QCoroTask>

namespace vantrel {

// The consecutive failures of one running-state probe (the TUN route, the
// system proxy) within one run of the proxy. A probe asked while the
// previous one is still out is skipped, and an answer that arrives after its
// run ended (or when `stillRelevant` no longer holds) counts for nothing, so
// a slow probe can neither count twice nor act on a stopped proxy.
class ProbeWatch {
public:
    static constexpr int kTunFailureLimit = 5;
    static constexpr int kSystemProxyFailureLimit = 3;

    enum class Outcome {
        skipped,   // another probe of this watch is still out, or no run
        ignored,   // the answer came too late to count
        passed,    // success: the failure count is 0 again
        failed,    // a failure below the limit
        limitHit,  // the failure that reached the limit; the count starts over at 0
    };

    explicit ProbeWatch(int failureLimit);

    // A run begins (the proxy started): no failures yet.
    void startRun();
    // The run ends (the proxy stopped or restarts): answers still out are ignored.
    void stopRun();

    QCoro::Task<Outcome> probe(std::function<QCoro::Task<bool>()> check, std::function<bool()> stillRelevant = {});

    int failures() const { return m_failures; }
    // The last counted answer differs from the one before it in this run
    // (the first answer of a run always does): what is worth a log line.
    bool changed() const { return m_changed; }
    bool inFlight() const { return m_inFlight; }
    bool running() const { return m_running; }

private:
    const int m_failureLimit;
    int m_failures = 0;
    quint64 m_run = 0;
    bool m_running = false;
    bool m_inFlight = false;
    std::optional<bool> m_lastAnswer;
    bool m_changed = false;
};

}  // namespace vantrel
