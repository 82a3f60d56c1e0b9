/*
 * Runs delay tests for one proxy or a list, reaching the app only through DelayTestPorts.
 * delayTest spawns runBatches and waits on a RunState; runBatches walks the list slice by slice,
 * and runBatch spawns one countedTest per proxy and waits on a Countdown. Both states are shared
 * pointers, so the spawned tasks can go on after delayTest has thrown. They have no locks, so the
 * tasks must resume on one thread.
 */
#include "views/proxies/delay_test.h"

#include <exception>
#include <memory>

#include <QFuture>
#include <QPromise>

#include "common/string_ext.h"
#include "common/task.h"
#include "core/actions/app_actions.h"
#include "core/core_controller.h"
#include "models/group_computation.h"
#include "providers/app_container.h"
#include "views/proxies/proxies_context.h"

namespace vantrel {

namespace {

// Completion of a set of tests, and the first error among them.
struct Countdown {
    int pending = 0;
    std::exception_ptr error;
    QPromise<void> done;
};

// Takes its arguments by value because it is spawned and must own them. Errors are caught here, so
// a failed test still counts down and the batch can end.
QCoro::Task<> countedTest(DelayTestPorts ports, Proxy proxy, std::optional<QString> testUrl,
                          std::shared_ptr<Countdown> countdown) {
    try {
        auto testing = proxyDelayTest(std::move(ports), std::move(proxy), std::move(testUrl));
        co_await std::move(testing);
    } catch (...) {
        // First means first to end, not first in the list.
        if (!countdown->error) countdown->error = std::current_exception();
    }
    if (--countdown->pending == 0) countdown->done.finish();
}

// The first error of a batch, if any (a task cannot carry an exception_ptr itself).
struct BatchOutcome {
    std::exception_ptr error;
};

// Runs one batch.
QCoro::Task<BatchOutcome> runBatch(const DelayTestPorts& ports, const std::vector<Proxy>& proxies, size_t from,
                                         size_t to, const std::optional<QString>& testUrl) {
    auto countdown = std::make_shared<Countdown>();
    // Set in full before any spawn: a test that ends at once would otherwise bring the count to
    // zero early. The range must not be empty, or nothing would ever finish the promise.
    countdown->pending = int(to - from);
    countdown->done.start();
    QFuture<void> finished = countdown->done.future();
    for (size_t i = from; i < to; ++i) spawn(countedTest(ports, proxies[i], testUrl, countdown), QStringLiteral("delay test"));
    // All tests may have ended inside spawn, and then there is nothing to wait for.
    if (!finished.isFinished()) co_await finished;
    co_return BatchOutcome{countdown->error};
}

struct RunState {
    std::exception_ptr error;
    QPromise<void> done;
};

// With 250 proxies and a batch of 100 the slices are 0 to 100, 100 to 200 and 200 to 250. An empty
// list skips the loop, bumps the counter and finishes.
QCoro::Task<> runBatches(DelayTestPorts ports, std::vector<Proxy> proxies, std::optional<QString> testUrl, int batch,
                         std::shared_ptr<RunState> state) {
    // A batch of zero or less counts as 1, since a step of 0 would loop forever.
    const size_t step = size_t(std::max(1, batch));
    bool failed = false;
    for (size_t from = 0; from < proxies.size(); from += step) {
        const size_t to = std::min(proxies.size(), from + step);
        auto running = runBatch(ports, proxies, from, to, testUrl);
        const std::exception_ptr error = (co_await std::move(running)).error;
        // Later errors are dropped, so the promise is finished only once.
        if (error && !failed) {
            failed = true;
            state->error = error;
            state->done.finish();  // the caller hears of it now; the rest goes on
        }
    }
    if (failed) co_return;
    ports.addSortNum();
    state->done.finish();
}

QCoro::Task<Delay> coreDelay(AppActions* actions, QString url, QString name) {
    // Without actions there is no core to ask, so the answer is -1 for the same name and URL.
    if (!actions) co_return Delay{name, url, -1};
    auto testing = actions->context().core.getDelay(std::move(url), std::move(name));
    co_return co_await std::move(testing);
}

}  // namespace

QCoro::Task<> proxyDelayTest(DelayTestPorts ports, Proxy proxy, std::optional<QString> testUrl) {
    const SelectedProxyState target = ports.resolve(proxy.name);
    // The URL of the group the name leads to wins over the one passed in.
    const QString url = takeFirstValid(target.testUrl, {ports.realTestUrl(testUrl)});
    if (target.proxyName.isEmpty()) co_return;
    // The result is stored under the resolved name, so names leading to the same proxy share one
    // entry.
    ports.setDelay(Delay{target.proxyName, url, 0});
    auto testing = ports.getDelay(url, target.proxyName);
    const Delay delay = co_await std::move(testing);
    ports.setDelay(delay);
}

QCoro::Task<> delayTest(DelayTestPorts ports, std::vector<Proxy> proxies, std::optional<QString> testUrl, int batch) {
    auto state = std::make_shared<RunState>();
    state->done.start();
    QFuture<void> finished = state->done.future();
    spawn(runBatches(std::move(ports), std::move(proxies), std::move(testUrl), batch, state), QStringLiteral("delay test"));
    if (!finished.isFinished()) co_await finished;
    // The error is set before the promise is finished, so it is already there when the wait ends.
    if (state->error) std::rethrow_exception(state->error);
}

DelayTestPorts appDelayTestPorts() {
    const ProxiesViewContext context = proxiesViewContext();
    AppContainer* c = context.container;
    AppActions* actions = context.actions;
    DelayTestPorts ports;
    // The lambda is no coroutine itself; coreDelay copies the pointer into its own frame, so the
    // task does not depend on the lambda's life.
    ports.getDelay = [actions](QString url, QString name) { return coreDelay(actions, std::move(url), std::move(name)); };
    ports.setDelay = [actions](const Delay& delay) {
        if (actions) actions->proxiesAction().setDelay(delay);
    };
    ports.addSortNum = [c] {
        if (c) c->app.addSortNum();
    };
    ports.resolve = [c](const QString& name) {
        // Without a container the name stands for itself, with no test URL.
        if (!c) return SelectedProxyState{name, false, std::nullopt};
        const std::optional<Profile> profile = c->derived.currentProfileProvider();
        return computeRealSelectedProxyState(name, c->app.groupsProvider(),
                                             profile ? profile->selectedMap : OrderedMap<QString, QString>{});
    };
    ports.realTestUrl = [c](const std::optional<QString>& url) {
        return takeFirstValid(url, {c ? std::optional<QString>(c->settings.appSettingProvider().testUrl) : std::nullopt});
    };
    return ports;
}

}  // namespace vantrel
