/*
 * Turns the answers of a repeated probe into outcomes by counting failures in a row. Starting and
 * stopping a run both advance a run number, which a probe copies before it waits; an answer whose
 * number is out of date is dropped.
 */
#include "platform/probe_watch.h"

namespace vantrel {

ProbeWatch::ProbeWatch(int failureLimit) : m_failureLimit(failureLimit) {}

void ProbeWatch::startRun() {
    ++m_run;
    m_running = true;
    m_failures = 0;
    m_inFlight = false;
    m_lastAnswer.reset();
}

void ProbeWatch::stopRun() {
    ++m_run;
    m_running = false;
    m_failures = 0;
    m_inFlight = false;
    m_lastAnswer.reset();
}

QCoro::Task<ProbeWatch::Outcome> ProbeWatch::probe(std::function<QCoro::Task<bool>()> check,
                                                   std::function<bool()> stillRelevant) {
    if (!m_running || m_inFlight) co_return Outcome::skipped;
    const quint64 run = m_run;
    m_inFlight = true;
    bool ok = false;
    try {
        auto checking = check();
        ok = co_await std::move(checking);
    } catch (...) {
        // After a restart the flag may belong to a probe of the new run, so an old one must not
        // clear it.
        if (m_run == run) m_inFlight = false;
        throw;
    }
    if (m_run != run) co_return Outcome::ignored;
    m_inFlight = false;
    if (stillRelevant && !stillRelevant()) co_return Outcome::ignored;
    m_changed = m_lastAnswer != ok;
    m_lastAnswer = ok;
    if (ok) {
        m_failures = 0;
        co_return Outcome::passed;
    }
    // With a limit of 3, three failures in a row give failed, failed, limitHit.
    if (++m_failures < m_failureLimit) co_return Outcome::failed;
    m_failures = 0;
    co_return Outcome::limitHit;
}

}  // namespace vantrel
