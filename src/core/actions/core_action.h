#pragma once

#include <memory>

#include <QCoroTask>
#include <QPromise>

namespace vantrel {

class AppActions;
struct ActionContext;

// Brings the core up, and down again for a restart, keeping the core status
// current while it connects.
class CoreAction {
public:
    explicit CoreAction(AppActions& actions);
    CoreAction(const CoreAction&) = delete;
    CoreAction& operator=(const CoreAction&) = delete;

    // Starts the core and waits for its connection (at least the minimum
    // connect time). A core that did not connect leaves the status disconnected.
    QCoro::Task<> connectCore();
    // initClash unless the core is initialised already (then only the groups
    // are refreshed). Nothing is asked of a core that is not connected.
    QCoro::Task<> initCore();
    // Shuts the core down, connects and initialises it again, then applies the
    // profile (or, with `restart` or a started proxy, starts the proxy again).
    // While a restart runs every call gets that same restart.
    QCoro::Task<> restartCore(bool restart = false);
    // Restarts a core whose pipe is not connected; true when it did.
    QCoro::Task<bool> tryStartCore();

    bool restartInFlight() const { return bool(m_restartInFlight); }

private:
    QCoro::Task<> runRestart(std::shared_ptr<QPromise<void>> promise, bool restart);
    QCoro::Task<> _restartCore(bool restart);
    ActionContext& context() const;

    AppActions& m_actions;
    std::shared_ptr<QPromise<void>> m_restartInFlight;
};

}  // namespace vantrel
