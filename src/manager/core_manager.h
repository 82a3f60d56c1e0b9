#pragma once

#include <optional>

#include <QObject>

#include "core/core_event_manager.h"
#include "state/observable.h"

namespace vantrel {

class AppActions;

// The one listener of the core's events, and the watcher that turns a new
// current profile, new core parameters and the core log switch into core work.
class CoreManager : public QObject, public CoreEventListener {
    Q_OBJECT
public:
    CoreManager(AppActions& actions, CoreEventManager& events, QObject* parent = nullptr);
    ~CoreManager() override;

    void onDelay(const Delay& delay) override;
    void onRequest(const TrackerInfo& info) override;
    void onLoaded(const QString& providerName) override;
    // A crash counts only while the core is connected; a restart sets the
    // status first, so the crash event of its own shutdown is ignored.
    void onCrash(const QString& message) override;

private:
    AppActions& m_actions;
    CoreEventManager& m_events;
    std::optional<bool> m_openLogs;
    Subscriptions m_subscriptions;
};

}  // namespace vantrel
