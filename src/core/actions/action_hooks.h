#pragma once

#include <optional>

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include "models/profile.h"

namespace vantrel {

// A subscription of the service as one of its mirrors gave it.
struct SubscribeBytes {
    QByteArray bytes;
    QString url;  // the mirror's URL that answered
};

// What the profile, store and backup actions need of their siblings and of
// parts made elsewhere: the apply road, the shell and the service client.
// The defaults do nothing (and know no service profile), so the actions can
// be built and tested alone; AppActions passes the setup action and its seams.
class ActionHooks {
public:
    virtual ~ActionHooks() = default;

    // The apply road.
    virtual void applyProfileDebounce() {}
    virtual QCoro::Task<> applyProfile(bool /*force*/, bool /*silence*/) { co_return; }
    // Stops the proxy (not awaited by the callers).
    virtual void stopProxy() {}

    // The shell: closes every page and dialog above the home page.
    virtual void popToHome() {}
    // Clears the system proxy, stops the core and ends the process.
    virtual void handleExit() {}

    // The service client.
    virtual bool isMarlowenProfile(const Profile& /*profile*/) const { return false; }
    // The first mirror's answer with content, or none; never raises.
    virtual QCoro::Task<std::optional<SubscribeBytes>> fetchSubscribeBytes(QString /*url*/) { co_return std::nullopt; }
};

}  // namespace vantrel
