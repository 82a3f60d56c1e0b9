/*
 * Joins the home page's QML to the app container's providers and the installed HomeServices. The
 * getters read those sources on each call, and the constructor's subscriptions turn their changes
 * into the notify signals; just the navigation items and the updating flag are held here. Setters
 * write to the providers or the overlay cell, so a change returns through the same listeners.
 * Longer actions are spawned as tasks that may outlive the model. The services and the container
 * should be in place before a model is made, since it subscribes once.
 */
#include "views/home/home_view_model.h"

#include <QQuickWindow>

#include "common/task.h"
#include "l10n/app_localizations.h"
#include "views/home/home_services.h"
#include "providers/app_container.h"
#include "providers/global_state.h"
#include "providers/navigation.h"
#include "views/logs/logs_views.h"
#include "views/dashboard/dashboard_model.h"
#include "views/settings/network_settings_model.h"

// Declared outside the namespace: inside vantrel this would name a different function.
void qml_register_types_Vantrel_Pages();

namespace vantrel {

// The listeners attach to the services installed at this moment; a later setHomeServices doesn't
// move them, though the getters would then read the new object. Without a container the navigation
// and settings listeners are left out for the model's whole life.
HomeViewModel::HomeViewModel(QObject* parent) : QObject(parent) {
    HomeServices& services = homeServices();
    m_subscriptions += services.contentOverlay().listenChanges([this] { emit contentOverlayChanged(); });
    m_subscriptions += services.updateVersion().listenChanges([this] { emit updateVersionChanged(); });
    if (AppContainer* c = container()) {
        m_subscriptions += c->views.navigationStateProvider.listenChanges([this] { emit navigationChanged(); });
        m_subscriptions += c->views.currentNavigationItemsStateProvider.listenChanges([this] { refreshItems(); });
        m_subscriptions += c->settings.appSettingProvider.listenChanges([this] { emit settingsChanged(); });
        m_subscriptions += c->app.currentPageLabelProvider.listen(
            [this](const PageLabel&, const PageLabel& next) { emit pageRequested(enumName(next)); });
    }
    // Fills the items from the current state, without waiting for a first change.
    refreshItems();
}

AppContainer* HomeViewModel::container() const {
    return globalState().containerIfAttached();
}

void HomeViewModel::refreshItems() {
    // With no container the items stay as they are.
    if (AppContainer* c = container()) m_items.setItems(c->views.currentNavigationItemsStateProvider().value);
}

int HomeViewModel::currentIndex() const {
    const AppContainer* c = container();
    // The getters need a fallback because QML may read them with no container attached: index 0,
    // the dashboard label, desktop mode, no animation.
    return c ? c->views.navigationStateProvider().currentIndex : 0;
}

QString HomeViewModel::pageLabel() const {
    const AppContainer* c = container();
    return enumName(c ? c->app.currentPageLabelProvider() : PageLabel::dashboard);
}

QString HomeViewModel::unlistedPageSource() const {
    const AppContainer* c = container();
    if (!c) return {};
    const PageLabel label = c->app.currentPageLabelProvider();
    // A listed page is already shown by its item's row, so a match ends the search with an empty
    // source.
    for (const NavigationItem& item : c->views.currentNavigationItemsStateProvider().value)
        if (item.label == label) return {};
    return navigationPageSource(label);
}

QString HomeViewModel::viewMode() const {
    const AppContainer* c = container();
    return enumName(c ? c->views.navigationStateProvider().viewMode : ViewMode::desktop);
}

bool HomeViewModel::mobile() const {
    const AppContainer* c = container();
    return c && c->views.navigationStateProvider().viewMode == ViewMode::mobile;
}

bool HomeViewModel::animateToPage() const {
    const AppContainer* c = container();
    return c && c->settings.appSettingProvider().isAnimateToPage;
}

QString HomeViewModel::contentOverlay() const { return enumName(homeServices().contentOverlay()()); }

QString HomeViewModel::overlaySource() const { return homeServices().pageSource(homeServices().contentOverlay()()); }

QString HomeViewModel::updateVersion() const { return homeServices().updateVersion().get().value_or(QString()); }

void HomeViewModel::setViewSize(qreal width, qreal height) {
    if (AppContainer* c = container()) c->app.viewSizeProvider.set(QSizeF(width, height));
}

void HomeViewModel::setSideWidth(qreal width) {
    if (AppContainer* c = container()) c->app.sideWidthProvider.set(width);
}

void HomeViewModel::setPageLabel(const QString& label) {
    const auto page = enumFromName<PageLabel>(label);
    // A name that is no PageLabel is ignored and the current page stays.
    if (!page) return;
    // Nothing is emitted here: the constructor's listener on this provider sends pageRequested, as
    // it does for changes made elsewhere.
    if (AppContainer* c = container()) c->app.currentPageLabelProvider.set(*page);
}

void HomeViewModel::openOverlay(const QString& overlay) {
    if (const auto value = enumFromName<ContentOverlay>(overlay)) homeServices().contentOverlay().set(*value);
}

QString HomeViewModel::csPageSource() const { return homeServices().pageSource(ContentOverlay::cs); }

bool HomeViewModel::openCsOverlay(double windowWidth) {
    // A width of 639 gives false and leaves the overlay cell untouched; 640 goes on to open the
    // panel.
    if (!csPanelAsOverlay(windowWidth)) return false;
    homeServices().contentOverlay().set(ContentOverlay::cs);
    return true;
}

void HomeViewModel::closeOverlay() { homeServices().contentOverlay().set(ContentOverlay::none); }

namespace {
// A coroutine of its own (no captures): the model may go while it runs.
QCoro::Task<> runUpdateSubscription(QPointer<HomeViewModel> model, std::optional<Profile> serviceProfile) {
    // The model pointer and the profile are parameters held by value, so they stay valid in the
    // coroutine's frame after updateSubscription has returned. A profile means refresh it; none
    // means import one.
    HomeServices& services = homeServices();
    // The task is named before it is awaited: g++ 12 mishandles temporaries inside an await.
    auto updating = serviceProfile ? services.refreshMarlowenProfile(*serviceProfile) : services.importMarlowenSubscription();
    const bool ok = co_await std::move(updating);
    const auto& l = AppLocalizations::current();
    // Asked again after the await, since the container may have gone in the meantime.
    if (globalState().hasContainer()) globalState().showNotifier(ok ? l.mwSubscriptionUpdated() : l.mwUpdateFailedRetry());
    // The QPointer is null once the model is destroyed; the notification above is shown either
    // way.
    if (model) model->finishUpdating();
}
}  // namespace

void HomeViewModel::updateSubscription() {
    if (m_updating) return;
    // Set before the task is spawned, so a second call during the update returns at the check
    // above. finishUpdating clears it.
    m_updating = true;
    emit updatingChanged();
    std::optional<Profile> first;
    if (AppContainer* c = container()) {
        for (const Profile& profile : c->profiles.get())
            if (homeServices().isMarlowenProfile(profile)) {
                // The first matching profile wins. It is copied, so the task doesn't depend on the
                // container's list.
                first = profile;
                break;
            }
    }
    spawn(runUpdateSubscription(this, std::move(first)), QStringLiteral("update subscription"));
}

// Public because the update coroutine is a free function, not a member.
void HomeViewModel::finishUpdating() {
    m_updating = false;
    emit updatingChanged();
}

void HomeViewModel::checkForUpdate() { spawn(homeServices().manualCheckUpdate(), QStringLiteral("check for updates")); }

void HomeViewModel::logout() {
    // The service page closes at once, whether or not the sign-out then succeeds.
    closeOverlay();
    // The lambda must not capture: its closure dies when logout returns, while the coroutine may
    // still be suspended. The bool result is dropped because signOutSteps shows the failure dialog
    // itself.
    auto run = []() -> QCoro::Task<> {
        auto steps = signOutSteps();
        co_await std::move(steps);
    };
    spawn(run(), QStringLiteral("log out"));
}

void HomeViewModel::backOrExit(QQuickItem* from) {
    // A null item, or one that is in no window, gives a null window, which the default handler
    // accepts.
    QPointer<QQuickWindow> window = from ? from->window() : nullptr;
    spawn(homeServices().handleBackOrExit(window), QStringLiteral("back or exit"));
}

void registerPagesQmlModule() {
    registerLogsQmlModule();
    // The pages the home page reaches come with it.
    registerSettingsQmlModule();
    registerDashboardQmlModule();
    // The static's initializer runs the registration on the first call alone; the comma expression
    // just gives it a value to store.
    static const bool registered = (qml_register_types_Vantrel_Pages(), true);
    Q_UNUSED(registered);
}

}  // namespace vantrel
