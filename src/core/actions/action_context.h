#pragma once

#include <functional>
#include <optional>

#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include "common/json.h"
#include "core/actions/action_hooks.h"

namespace vantrel {

class AppContainer;
class CoreController;
class GlobalState;
class HttpClient;
class Preferences;
class SubscriptionFetcher;
class System;

// What the actions need of the shell and of the service client, which live
// elsewhere. AppActions fills an empty member with its default, which does
// the least that still works without them.
struct ActionSeams {
    // Runs `work` after the current frame is drawn (default: on the next turn
    // of the event loop).
    std::function<void(std::function<void()>)> afterFrame;
    // The window is shown and in front (default: the application is active).
    std::function<bool()> isForeground;
    // Closes every page and dialog above the home page (default: nothing).
    std::function<void()> popToHome;
    // Clears the system proxy, stops the core and ends the process (default:
    // stops the proxy, then ends the event loop).
    std::function<void()> handleExit;
    // Whether a profile is the service's own (default: none is).
    std::function<bool(const Profile&)> isMarlowenProfile;
    // The service's subscription from the first mirror with content, or none
    // (default: none).
    std::function<QCoro::Task<std::optional<SubscribeBytes>>(QString url)> fetchSubscribeBytes;
    // Opens the installer sheet of a newer version (default: logs it).
    std::function<void(const QString& downloadUrl, const QString& version)> openUpdateSheet;
    // Runs `work` once somebody is signed in and the home page shows, at
    // once when that is so already (default: at once).
    std::function<void(std::function<void()>)> afterSignIn;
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
    // The settings' store, for saving, wiping and backing them up (default:
    // the process's, once start-up installed it).
    Preferences* preferences = nullptr;
    // A plain-HTTP address that answers 204: what the keepalive asks for
    // through the mixed port.
    QUrl keepaliveUrl = QUrl(QStringLiteral("http://www.gstatic.com/generate_204"));
    // The app's HTTP client, which follows the process-wide proxy choice;
    // WebDAV goes through it (none: no WebDAV).
    HttpClient* httpClient = nullptr;
    std::function<QDateTime()> now = &QDateTime::currentDateTime;
};

}  // namespace vantrel
