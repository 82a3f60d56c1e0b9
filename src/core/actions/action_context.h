#pragma once

#include <functional>
#include <optional>

#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include "common/json.h"

namespace vantrel {

class AppContainer;
class CoreController;
class GlobalState;
class SubscriptionFetcher;
class System;

// What the actions need of the shell and of the profiles action, which live
// elsewhere. AppActions fills an empty member with its default, which does
// the least that still works without them.
struct ActionSeams {
    // Runs `work` after the current frame is drawn (default: on the next turn
    // of the event loop).
    std::function<void(std::function<void()>)> afterFrame;
    // The window is shown and in front (default: the application is active).
    std::function<bool()> isForeground;
    // Records a group's chosen proxy in the current profile, so the next
    // apply sends it again (default: stores it in the current profile).
    std::function<void(const QString& groupName, const QString& proxyName)> updateCurrentSelectedMap;
    // Opens the installer sheet of a newer version (default: logs it).
    std::function<void(const QString& downloadUrl, const QString& version)> openUpdateSheet;
};

// The parts the actions work with. Each is owned elsewhere and outlives the actions.
struct ActionContext {
    GlobalState& globalState;
    AppContainer& container;
    CoreController& core;
    System& system;
    // Downloads a profile whose file went missing.
    SubscriptionFetcher& subscriptions;
    // The HTTP service's update check (see Request::checkForUpdate).
    std::function<QCoro::Task<std::optional<Json>>()> checkForUpdate;
    ActionSeams seams;
    // A plain-HTTP address that answers 204: what the keepalive asks for
    // through the mixed port.
    QUrl keepaliveUrl = QUrl(QStringLiteral("http://www.gstatic.com/generate_204"));
    std::function<QDateTime()> now = &QDateTime::currentDateTime;
};

}  // namespace vantrel
