/*
 * Keeps the process-wide pointer to the home page's services and the larger default bodies.
 * homeServices() gives the installed object or a static default, so callers need no null check,
 * and setHomeServices swaps the pointer without taking ownership. signOutSteps() hands the current
 * services' sign-out to its overload, which turns a caught failure into a dialog and a false
 * result.
 */
#include "views/home/home_services.h"

#include <QWindow>

#include "errors/errors.h"
#include "common/log.h"
#include "common/task.h"
#include "l10n/app_localizations.h"
#include "providers/global_state.h"

namespace vantrel {

namespace {
HomeServices* installed = nullptr;
}  // namespace

QCoro::Task<> HomeServices::handleBackOrExit(QWindow* window) {
    if (window) window->hide();
    co_return;
}

QString HomeServices::pageSource(ContentOverlay overlay) const {
    switch (overlay) {
        case ContentOverlay::shop: return QStringLiteral("qrc:/Vantrel/Shop/MarlowenShopOverlay.qml");
        case ContentOverlay::invite: return QStringLiteral("qrc:/Vantrel/Account/MarlowenInvitePage.qml");
        case ContentOverlay::userCenter: return QStringLiteral("qrc:/Vantrel/Account/MarlowenUserCenterPage.qml");
        case ContentOverlay::cs: return QStringLiteral("qrc:/Vantrel/Support/MarlowenCsPanel.qml");
        case ContentOverlay::notice: return QStringLiteral("qrc:/Vantrel/SupportCenter/MarlowenNoticePage.qml");
        case ContentOverlay::stat: return QStringLiteral("qrc:/Vantrel/SupportCenter/MarlowenStatPage.qml");
        case ContentOverlay::none: break;
    }
    // Reached for none: an empty source means there is no page to load.
    return {};
}

bool csPanelAsOverlay(double windowWidth) { return windowWidth <= 0 || windowWidth >= 640; }

HomeServices& homeServices() {
    static HomeServices defaults;
    return installed ? *installed : defaults;
}

void setHomeServices(HomeServices* services) { installed = services; }

// The callable is taken by value, so it lives in the coroutine's frame while the sign-out is
// suspended.
QCoro::Task<bool> signOutSteps(std::function<QCoro::Task<>()> signOut) {
    bool failed = true;
    QString error;
    QString reason;
    try {
        auto leaving = signOut();
        co_await std::move(leaving);
        failed = false;
    } catch (const AppError& e) {
        error = e.message();
        reason = e.reason();
    } catch (const std::exception& e) {
        error = errorText(e);
    }
    if (!failed) co_return true;
    appLog(QStringLiteral("sign out: ") + error, LogLevel::warning);
    const auto& l = AppLocalizations::current();
    MessageOptions options;
    options.title = l.mwSignOut();
    options.cancelable = false;
    // Spawned, not awaited: the caller gets false without waiting for the dialog to be closed. An
    // AppError's reason is shown alone; with no reason, the retry text is followed by the error on
    // a second line.
    spawn(globalState().showMessage(reason.isEmpty() ? l.mwActionFailedRetry() + QLatin1Char('\n') + error : reason,
                                    options),
          QStringLiteral("sign-out failure"));
    co_return false;
}

QCoro::Task<bool> signOutSteps() {
    auto steps = signOutSteps([] { return homeServices().signOut(); });
    co_return co_await std::move(steps);
}

}  // namespace vantrel
