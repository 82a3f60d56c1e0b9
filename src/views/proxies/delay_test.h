#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QCoroTask>
#include <QString>

#include "models/core_reports.h"
#include "models/proxy.h"
#include "models/proxy_view_states.h"

namespace vantrel {

// What delay tests need of the app, so tests can give their own.
struct DelayTestPorts {
    std::function<QCoro::Task<Delay>(QString testUrl, QString proxyName)> getDelay;
    std::function<void(const Delay&)> setDelay;
    std::function<void()> addSortNum;
    // The proxy a name leads to through the stored choices, with the test URL
    // of the group passed last.
    std::function<SelectedProxyState(const QString& proxyName)> resolve;
    // The given URL when not blank, else the app's test URL.
    std::function<QString(const std::optional<QString>& testUrl)> realTestUrl;
};

// The ports of the running app (its core, state and settings).
DelayTestPorts appDelayTestPorts();

// At most this many tests are in flight at once.
constexpr int kDelayTestBatch = 100;

// Tests one proxy's real target: the entry goes to 0 (running) at once, then
// to the core's answer.
QCoro::Task<> proxyDelayTest(DelayTestPorts ports, Proxy proxy, std::optional<QString> testUrl);

// Tests the proxies in batches of `batch`: the next batch starts when the
// previous one has ended, so a large group never floods the core. The sort
// counter is bumped once, after the last batch. A failed test ends the wait
// with its error once its batch has ended; the remaining batches go on by
// themselves, and the counter is left alone.
QCoro::Task<> delayTest(DelayTestPorts ports, std::vector<Proxy> proxies, std::optional<QString> testUrl,
                        int batch = kDelayTestBatch);

}  // namespace vantrel
