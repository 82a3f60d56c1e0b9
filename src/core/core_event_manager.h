#pragma once

#include <vector>

#include <QObject>
#include <QString>

#include "common/log.h"
#include "models/core_protocol.h"
#include "models/core_reports.h"
#include "models/tracker_info.h"

namespace vantrel {

// Hears what the core reports unasked.
class CoreEventListener {
public:
    virtual ~CoreEventListener() = default;

    // Every listener shows an error-level entry of the core's log as a
    // notice; the core's log is not stored.
    virtual void onLog(const Log& log);
    virtual void onDelay(const Delay& delay) = 0;
    virtual void onRequest(const TrackerInfo& info) = 0;
    virtual void onLoaded(const QString& providerName) = 0;
    virtual void onCrash(const QString& message) = 0;
};

// Hands the core's events to the registered listeners, later, from the event
// loop, in the order they were sent.
class CoreEventManager : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void sendEvent(const CoreEvent& event);

    // Each listener at most once, called in registration order.
    void addListener(CoreEventListener* listener);
    void removeListener(CoreEventListener* listener);

private:
    void dispatch(const CoreEvent& event);

    std::vector<CoreEventListener*> m_listeners;
    bool m_dispatching = false;
    bool m_listenersChanged = false;
};

CoreEventManager& coreEventManager();

}  // namespace vantrel
