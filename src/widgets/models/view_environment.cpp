/*
 * Shows views two flags of the app state and passes back-block requests on to it, falling back to
 * false or to nothing when no container is attached.
 */
#include "widgets/models/view_environment.h"

#include <QTimer>

#include "providers/app_container.h"
#include "providers/global_state.h"

namespace vantrel {

namespace {
AppStateProviders* appState() {
    AppContainer* c = globalState().containerIfAttached();
    return c ? &c->app : nullptr;
}
}  // namespace

ViewEnvironment::ViewEnvironment(QObject* parent) : QObject(parent) {
    // Reads look the state up each time, but the change signals are hooked up only here, so the
    // container must be attached before this object is made.
    if (AppStateProviders* app = appState()) {
        m_subscriptions += app->isMobileViewProvider.listenChanges([this] { emit mobileViewChanged(); });
        m_subscriptions += app->backBlockProvider.listenChanges([this] { emit backBlockedChanged(); });
    }
}

ViewEnvironment* ViewEnvironment::create(QQmlEngine*, QJSEngine*) { return new ViewEnvironment; }

bool ViewEnvironment::mobileView() const {
    const AppStateProviders* app = appState();
    return app && app->isMobileViewProvider();
}

bool ViewEnvironment::backBlocked() const {
    const AppStateProviders* app = appState();
    return app && app->backBlockProvider();
}

void ViewEnvironment::backBlock() {
    if (AppStateProviders* app = appState()) app->backBlock();
}

void ViewEnvironment::unBackBlockLater() {
    // With this as the context object, the call is dropped if the object dies before the event
    // loop gets to it.
    QTimer::singleShot(0, this, [this] { unBackBlock(); });
}

void ViewEnvironment::unBackBlock() {
    if (AppStateProviders* app = appState()) app->unBackBlock();
}

}  // namespace vantrel
