#pragma once

#include <functional>
#include <optional>

#include <QString>

namespace vantrel {

class AppActions;
class AppContainer;

// What the proxies views reach of the app: its state, its actions (none for
// a view drawn on its own) and the notices.
struct ProxiesViewContext {
    AppContainer* container = nullptr;
    AppActions* actions = nullptr;
    std::function<void(const QString&)> notify;
};

// The running app's, unless a test put its own in place.
ProxiesViewContext proxiesViewContext();
void overrideProxiesViewContext(std::optional<ProxiesViewContext> context);

}  // namespace vantrel
