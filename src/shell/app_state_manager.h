#pragma once

#include <functional>
#include <optional>

#include <QCoroTask>
#include <QObject>

#include "common/timings.h"
#include "common/value_tuples.h"
#include "models/config.h"
#include "state/observable.h"

namespace vantrel {

class ShellActions;
class ThemeAction;
class AppStateProviders;

// The app's life cycle and the state watchers that have no other home: saves
// the settings after a change, refreshes groups when asked, suspends the
// core's listener while on an excluded Wi-Fi network, re-checks the exit
// address, and on return to the foreground checks permissions, resumes
// drawing and refreshes what may be stale.
class AppStateManager : public QObject {
    Q_OBJECT
public:
    struct Inputs {
        // (init flag, exit-address check counter, the dashboard shows the network-detection card)
        const Readable<VM3<bool, int, bool>>* checkIp = nullptr;
        const Readable<Config>* config = nullptr;
        const Observable* needUpdateGroups = nullptr;
        const Readable<bool>* suspend = nullptr;
        const Readable<bool>* isStart = nullptr;
    };
    struct Services {
        std::function<void()> startNetworkCheck;
        // The core's listener: stop (true) or start (false) it.
        std::function<QCoro::Task<>(bool suspend)> setSuspended;
        std::function<void()> checkPermissions;
        std::function<QCoro::Task<>(std::optional<Millis> delay)> silentCheckUpdate;
        // Runs after the next frame.
        std::function<void(std::function<void()>)> afterNextFrame;
    };

    AppStateManager(AppStateProviders& app, Inputs inputs, ShellActions& actions, ThemeAction& themeAction,
                    Services services, QObject* parent = nullptr);

    // The platform's life-cycle state, named as the log shows it.
    void onLifecycleChanged(const QString& state);
    void onBrightnessChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AppStateProviders& m_app;
    ShellActions& m_actions;
    ThemeAction& m_themeAction;
    Services m_services;
    Subscriptions m_subscriptions;
};

}  // namespace vantrel
