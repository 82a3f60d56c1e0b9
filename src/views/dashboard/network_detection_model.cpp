/*
 * Shows the result of the network check kept in networkDetectionProvider. The getters hold no
 * copy: they read the provider at each call, and a change there only emits changed. check() asks
 * for a new lookup, whose answer comes back through the same provider.
 */
#include "views/dashboard/network_detection_model.h"

#include "common/task.h"
#include "l10n/app_localizations.h"
#include "providers/app_container.h"
#include "views/dashboard/dashboard_helpers.h"
#include "views/dashboard/dashboard_layout.h"

namespace vantrel {

NetworkDetectionModel::NetworkDetectionModel(QObject* parent) : QObject(parent) {
    if (AppContainer* c = appContainer()) m_subscriptions += c->app.networkDetectionProvider.listenChanges([this] { emit changed(); });
}

bool NetworkDetectionModel::loading() const {
    AppContainer* c = appContainer();
    return c ? c->app.networkDetectionProvider().isLoading : false;
}

bool NetworkDetectionModel::hasInfo() const {
    AppContainer* c = appContainer();
    return c && c->app.networkDetectionProvider().ipInfo.has_value();
}

QString NetworkDetectionModel::ip() const {
    AppContainer* c = appContainer();
    // hasInfo() is true only with a container and a result, so it guards both the pointer and the
    // optional.
    return hasInfo() ? c->app.networkDetectionProvider().ipInfo->ip : QString();
}

QString NetworkDetectionModel::flag() const {
    AppContainer* c = appContainer();
    return hasInfo() ? dashboard::countryCodeToEmoji(c->app.networkDetectionProvider().ipInfo->countryCode) : QString();
}

void NetworkDetectionModel::check() {
    if (SetupAction* setup = setupAction()) setup->tryCheckIp();
}

void NetworkDetectionModel::showTip() {
    if (!globalState().hasContainer()) return;
    const auto& l = AppLocalizations::current();
    MessageOptions options;
    options.title = l.tip();
    options.cancelable = false;
    // The lambda captures nothing: text and options are parameters, which live in the coroutine's
    // frame after this temporary lambda is gone.
    spawn([](QString text, MessageOptions opts) -> QCoro::Task<> {
        auto showing = globalState().showMessage(std::move(text), std::move(opts));
        co_await std::move(showing);
    }(l.detectionTip(), options), QStringLiteral("detection tip"));
}

}  // namespace vantrel
