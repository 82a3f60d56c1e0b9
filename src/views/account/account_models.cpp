/*
 * Drives the user center, the onboarding sheet and the invite page: the models turn session data
 * into properties, and user actions into requests whose outcomes become property changes, notices
 * or signals. Public methods spawn private coroutines, so they return without waiting for the
 * network. A coroutine copies the session pointer and a weak reference to m_alive before its first
 * await, and touches members afterwards only if that reference still holds. Requests to the
 * service need a sign-in token and end early without one. Refreshing the user and importing the
 * subscription are shared helpers that turn exceptions into ordinary results.
 */
#include "views/account/account_models.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>

#include "errors/errors.h"
#include "common/log.h"
#include "common/task.h"
#include "l10n/app_localizations.h"
#include "marlowen/marlowen_api.h"
#include "marlowen/session/marlowen_session.h"
#include "views/home/home_services.h"
#include "providers/global_state.h"
#include "views/service/service_views.h"

// Must stay outside the namespace to name the global registration function.
void qml_register_types_Vantrel_Account();

namespace vantrel {

namespace {

// Sets the field before emitting, so handlers read the new value, and stays silent when nothing
// changed. T is deduced from both field and value, so they must have exactly the same type.
template <typename Owner, typename T>
void assign(Owner* owner, T& field, T value, void (Owner::*changed)()) {
    if (field == value) return;
    field = std::move(value);
    emit(owner->*changed)();
}

// The import shared with whoever else asked; false when it cannot run.
QCoro::Task<bool> importSubscription(MarlowenSession* session) {
    // A missing session and a session without an import end the same way, so callers need no null
    // check.
    MarlowenSubscriptionImport* import = session ? session->subscriptionImport() : nullptr;
    if (!import) co_return false;
    try {
        auto importing = import->importMarlowenSubscription();
        // Awaited inside the try, so that a failure during the download is caught here and becomes
        // false instead of reaching the caller.
        co_return co_await std::move(importing);
    } catch (const std::exception& e) {
        appLog(QStringLiteral("service subscription import failed: ") + errorText(e), LogLevel::warning);
    }
    co_return false;
}

// Finishes normally even when the refresh throws, so callers can go on to the import without a try
// of their own.
QCoro::Task<> refreshUserOf(MarlowenSession* session) {
    if (!session) co_return;
    try {
        auto refreshing = session->auth().refreshUser();
        co_await std::move(refreshing);
    } catch (const std::exception&) {
        // The account shows its earlier data.
    }
}

}  // namespace

// ---- user center ------------------------------------------------------------------------

UserCenterModel::UserCenterModel(QObject* parent) : QObject(parent), m_session(marlowenSession()) {
    if (m_session) m_subscriptions += m_session->auth().state().listenChanges([this] { refresh(); });
    // Also needed without a session: the page then shows the signed-out texts and dashes instead
    // of empty fields.
    refresh();
    // The balance is requested here only; refresh() does not ask for it again when the account
    // changes.
    spawn(loadBalance(), QStringLiteral("account balance"));
}

UserCenterModel::~UserCenterModel() = default;

// Recomputes all four texts from the session's current user; assign keeps unchanged ones quiet.
// Without a user, data and expiry show a dash, because "0 MB" or "No expiry" would claim something
// about an account.
void UserCenterModel::refresh() {
    const std::optional<MarlowenUser> user = m_session ? m_session->auth().get().user : std::nullopt;
    assign(this, m_title, account::headerTitle(user), &UserCenterModel::titleChanged);
    assign(this, m_planLine, account::planLine(user), &UserCenterModel::planLineChanged);
    assign(this, m_dataLeft, user ? account::dataLeft(user->remain()) : account::dash(),
           &UserCenterModel::dataLeftChanged);
    assign(this, m_expiry, user ? account::expiry(user->expiredAt) : account::dash(), &UserCenterModel::expiryChanged);
}

QString UserCenterModel::balance() const { return m_balanceCents ? account::yuan(*m_balanceCents) : account::dash(); }

void UserCenterModel::notify(const QString& text) {
    // Outcomes may carry an empty message; those show nothing.
    if (text.isEmpty()) return;
    globalState().showNotifier(text);
    emit toast(text);
}

QCoro::Task<> UserCenterModel::loadBalance() {
    // Must be taken before the first await, while the model surely exists. Once the model is
    // destroyed its m_alive is released and this reference expires, which is how the resumed
    // coroutine knows not to touch members.
    const std::weak_ptr<int> alive = m_alive;
    MarlowenSession* session = m_session;
    const std::optional<QString> token = signInToken(session);
    if (!token) co_return;
    auto fetching = session->api().fetchBalanceCents(*token);
    const std::optional<qint64> cents = co_await std::move(fetching);
    if (alive.expired()) co_return;
    // An empty result is stored too, and the balance then reads as a dash.
    assign(this, m_balanceCents, cents, &UserCenterModel::balanceChanged);
}

void UserCenterModel::resetSubscription() { spawn(resetSubscriptionAsync(), QStringLiteral("subscription reset")); }

QCoro::Task<> UserCenterModel::resetSubscriptionAsync() {
    const std::weak_ptr<int> alive = m_alive;
    MarlowenSession* session = m_session;
    const std::optional<QString> token = signInToken(session);
    if (!token) co_return;
    auto resetting = session->api().resetSecurity(*token);
    const MarlowenOutcome outcome = co_await std::move(resetting);
    if (outcome.ok) {
        // The new link first, so that the import downloads from it. Both run
        // to their end even when the page has gone: the old link is dead.
        auto refreshing = refreshUserOf(session);
        co_await std::move(refreshing);
        auto importing = importSubscription(session);
        co_await std::move(importing);
    }
    // Checked this late because the steps above use only the local session pointer and no member.
    if (alive.expired()) co_return;
    // The text follows the reset alone; whether the import succeeded does not change it.
    notify(outcome.ok ? AppLocalizations::current().mwSubscriptionResetFetching() : outcome.message);
}

QVariantMap UserCenterModel::passwordErrors(const QString& newPassword, const QString& confirmation) const {
    QString newError;
    QString confirmationError;
    if (const std::optional<account::PasswordProblem> problem = account::passwordProblem(newPassword, confirmation))
        (problem->onConfirmation ? confirmationError : newError) = problem->text;
    // Both keys are present in every result and at most one has text, so applying the map also
    // clears an error left on the other field.
    return {{QStringLiteral("newPassword"), newError}, {QStringLiteral("confirmation"), confirmationError}};
}

void UserCenterModel::changePassword(const QString& current, const QString& newPassword, const QString& confirmation) {
    spawn(changePasswordAsync(current, newPassword, confirmation), QStringLiteral("password change"));
}

// Takes the strings by value: they live in the coroutine's frame, while references could dangle
// once the caller has returned. The request passes newPassword before current, the reverse of the
// order here.
QCoro::Task<> UserCenterModel::changePasswordAsync(QString current, QString newPassword, QString confirmation) {
    // The same rule as in passwordErrors, applied again so that no request leaves with a password
    // the page would refuse.
    if (const std::optional<account::PasswordProblem> problem = account::passwordProblem(newPassword, confirmation)) {
        notify(problem->text);
        co_return;
    }
    const std::weak_ptr<int> alive = m_alive;
    MarlowenSession* session = m_session;
    const std::optional<QString> token = signInToken(session);
    if (!token) co_return;
    // Sent exactly as typed.
    auto changing = session->api().changePassword(*token, std::move(newPassword), std::move(current));
    const MarlowenOutcome outcome = co_await std::move(changing);
    if (alive.expired()) co_return;
    // Shown for success and failure alike; the message of the outcome tells which.
    notify(outcome.message);
}

void UserCenterModel::signOut() { spawn(signOutAsync(), QStringLiteral("sign out")); }

QCoro::Task<> UserCenterModel::signOutAsync() {
    const std::weak_ptr<int> alive = m_alive;
    MarlowenSession* session = m_session;
    if (!session) co_return;
    // Captures the session pointer and not the model, so the sign-out can finish after the page
    // has gone.
    auto steps = signOutSteps([session] { return session->signOut(); });
    const bool signedOutNow = co_await std::move(steps);
    // Only a completed sign-out is announced, and only by a model that still exists.
    if (signedOutNow && !alive.expired()) emit signedOut();
}


// ---- onboarding -------------------------------------------------------------------------

OnboardingModel::OnboardingModel(QObject* parent)
    : QObject(parent),
      m_session(marlowenSession()),
      m_openBrowser([](const QUrl& url) { return QDesktopServices::openUrl(url); }) {
    // Set directly, since nobody can be connected to the signals yet. From here on update()
    // compares against this look.
    m_look = account::onboardingLook(display());
}

OnboardingModel::~OnboardingModel() = default;

OnboardingDisplay OnboardingModel::display() const {
    return account::onboardingDisplay(m_trialActivated, m_networkError, m_status);
}

QString OnboardingModel::primaryTitle() const {
    return primarySpinning() ? AppLocalizations::current().mwActivatingEllipsis() : m_look.primaryTitle;
}

void OnboardingModel::setLoading(bool on) { assign(this, m_loading, on, &OnboardingModel::loadingChanged); }

void OnboardingModel::setBusy(bool on) {
    if (m_busy == on) return;
    m_busy = on;
    emit busyChanged();
    // The title switches to the activating text only in looks that show busy; in the others it
    // does not depend on m_busy.
    if (m_look.primaryShowsBusy) emit primaryTitleChanged();
}

void OnboardingModel::setErrorText(const QString& text) {
    assign(this, m_errorText, text, &OnboardingModel::errorTextChanged);
}

// Call after each change to m_trialActivated, m_networkError or m_status, since the look is
// derived from these and cached.
void OnboardingModel::update() {
    account::OnboardingLook look = account::onboardingLook(display());
    if (look == m_look) return;
    // The title also depends on primaryShowsBusy: two looks with the same title can still read
    // differently while busy.
    const bool titleMoves = look.primaryTitle != m_look.primaryTitle || look.primaryShowsBusy != m_look.primaryShowsBusy;
    m_look = std::move(look);
    emit displayChanged();
    if (titleMoves) emit primaryTitleChanged();
}

void OnboardingModel::fetchStatus() { spawn(fetchStatusAsync(), QStringLiteral("trial status")); }

QCoro::Task<> OnboardingModel::fetchStatusAsync() {
    const std::weak_ptr<int> alive = m_alive;
    setLoading(true);
    // Cleared before the request, so that a retry leaves the network error display while it loads.
    m_networkError = false;
    update();
    MarlowenSession* session = m_session;
    const std::optional<QString> token = signInToken(session);
    if (!token) {
        // Status and network error stay as they were.
        setLoading(false);
        co_return;
    }
    auto fetching = session->api().getTrialStatus(*token);
    const std::optional<MarlowenTrialStatus> status = co_await std::move(fetching);
    if (alive.expired()) co_return;
    m_status = status;
    // No status counts as a network error. The line above has then also dropped an earlier status,
    // so old eligibility is not shown as current.
    m_networkError = !status.has_value();
    update();
    // Comes after update(), so the new look is in place when the loading state ends.
    setLoading(false);
}

// Has three ways on: a granted trial and a refusal because the account already holds one both lead
// to the import, while other refusals show their message and keep the sheet open.
QCoro::Task<> OnboardingModel::applyTrialAsync() {
    const std::weak_ptr<int> alive = m_alive;
    MarlowenSession* session = m_session;
    const std::optional<QString> token = signInToken(session);
    if (!token) co_return;
    setBusy(true);
    setErrorText(QString());
    auto applying = session->api().applyTrial(*token);
    const MarlowenOutcome outcome = co_await std::move(applying);
    if (alive.expired()) co_return;
    if (outcome.ok) {
        // Nothing in this model sets it back, so after a failed import the sheet offers to import
        // again rather than to apply again.
        m_trialActivated = true;
        update();
    } else if (!account::alreadyHasTrial(outcome.message)) {
        setBusy(false);
        setErrorText(outcome.message);
        co_return;
    }
    // Busy is still on here; the called coroutine sets it again without a signal and turns it off
    // when the import ends.
    auto subscribing = subscribeAndCloseAsync();
    co_await std::move(subscribing);
}

QCoro::Task<> OnboardingModel::subscribeAndCloseAsync() {
    const std::weak_ptr<int> alive = m_alive;
    MarlowenSession* session = m_session;
    setBusy(true);
    setErrorText(QString());
    // The user is refreshed before the import, the same order as after a subscription reset.
    // Neither step touches the model, so both finish even if the sheet has closed.
    auto refreshing = refreshUserOf(session);
    co_await std::move(refreshing);
    auto importing = importSubscription(session);
    const bool imported = co_await std::move(importing);
    if (alive.expired()) co_return;
    setBusy(false);
    if (imported) {
        // Only a successful import closes the sheet; after a failure it stays open with an error
        // so the user can retry.
        emit closeRequested();
        globalState().showNotifier(AppLocalizations::current().mwActivatedTapCircle());
        co_return;
    }
    const auto& l = AppLocalizations::current();
    // Separates a trial that was activated here but not imported from an import that failed
    // without an activation.
    setErrorText(m_trialActivated ? l.mwActivatedImportFailed() : l.mwSubscriptionImportFailedRetry());
}

void OnboardingModel::openPlanWeb() {
    // The shop address needs the session's web origin, and calling an empty std::function would
    // throw.
    if (!m_session || !m_openBrowser) return;
    // Nothing shows when no browser opens.
    (void)m_openBrowser(account::shopUrl(m_session->api().webOrigin()));
}

QCoro::Task<> OnboardingModel::run(OnboardingAction action) {
    // Drops taps while an activation or import runs; both set busy before their first await.
    // Fetching the status uses the loading flag instead and does not block other actions. After
    // its awaits this coroutine reads no member, so the sheet may be gone by then.
    if (m_busy) co_return;
    switch (action) {
        case OnboardingAction::subscribe: {
            auto subscribing = subscribeAndCloseAsync();
            co_await std::move(subscribing);
            break;
        }
        case OnboardingAction::fetchStatus: {
            auto fetching = fetchStatusAsync();
            co_await std::move(fetching);
            break;
        }
        case OnboardingAction::applyTrial: {
            auto applying = applyTrialAsync();
            co_await std::move(applying);
            break;
        }
        case OnboardingAction::openShop: openPlanWeb(); break;
        case OnboardingAction::none: break;
    }
}

// The action is read at the tap and passed by value, so a later change of display cannot alter
// what runs.
void OnboardingModel::tapPrimary() { spawn(run(m_look.primaryAction), QStringLiteral("onboarding")); }

void OnboardingModel::tapSecondary() { spawn(run(m_look.secondaryAction), QStringLiteral("onboarding")); }

// ---- invites ----------------------------------------------------------------------------

InviteModel::InviteModel(QObject* parent) : QObject(parent), m_session(marlowenSession()) {
    // Copied once, so link() can be built without asking the session again.
    if (m_session) m_webOrigin = m_session->api().webOrigin();
}

InviteModel::~InviteModel() = default;

QString InviteModel::invitedText() const {
    return AppLocalizations::current().mwNPeople(m_data ? m_data->invitedCount : 0);
}

QString InviteModel::code() const {
    const std::optional<QString> first = m_data ? m_data->firstCode() : std::nullopt;
    return first ? *first : account::dash();
}

// Gives an empty string without a code, where code() gives a dash: the dash is for display and
// must not end up in a link.
QString InviteModel::link() const { return account::inviteLink(m_webOrigin, m_data ? m_data->firstCode() : std::nullopt); }

void InviteModel::notify(const QString& text) {
    if (text.isEmpty()) return;
    globalState().showNotifier(text);
    emit toast(text);
}

void InviteModel::load() { spawn(loadAsync(), QStringLiteral("invites")); }

QCoro::Task<> InviteModel::loadAsync() {
    const std::weak_ptr<int> alive = m_alive;
    // Earlier data stays in place while loading, so a reload does not empty the page.
    assign(this, m_loading, true, &InviteModel::loadingChanged);
    assign(this, m_errorText, QString(), &InviteModel::errorTextChanged);
    MarlowenSession* session = m_session;
    const std::optional<QString> token = signInToken(session);
    if (!token) {
        assign(this, m_loading, false, &InviteModel::loadingChanged);
        assign(this, m_errorText, AppLocalizations::current().mwNotSignedIn(), &InviteModel::errorTextChanged);
        co_return;
    }
    // The reference and the token serve up to three requests in a row, so the session must outlive
    // this coroutine.
    MarlowenApi& api = session->api();
    auto fetching = api.fetchInviteData(*token);
    std::optional<MarlowenInviteData> data = co_await std::move(fetching);
    // An account without a code gets one generated, and the data is read again to include it. This
    // happens once per load; if generating fails, the data without a code is kept.
    if (data && !data->firstCode()) {
        auto generating = api.generateInviteCode(*token);
        const bool made = co_await std::move(generating);
        if (made) {
            auto again = api.fetchInviteData(*token);
            // If this second request fails, the first answer is dropped too and the load counts as
            // failed.
            data = co_await std::move(again);
        }
    }
    // One check is enough, since the requests above work on locals only.
    if (alive.expired()) co_return;
    // A reload that brings equal data emits nothing.
    if (data != m_data) {
        m_data = std::move(data);
        emit dataChanged();
    }
    assign(this, m_loading, false, &InviteModel::loadingChanged);
    assign(this, m_errorText, m_data ? QString() : AppLocalizations::current().mwLoadFailedPullToRetry(),
           &InviteModel::errorTextChanged);
}

void InviteModel::transfer(const QString& amountText) { spawn(transferAsync(amountText), QStringLiteral("transfer")); }

QCoro::Task<> InviteModel::transferAsync(QString amountText) {
    const qint64 available = commission();
    const qint64 cents = account::transferCents(amountText);
    // Refuses before any request: with 1000 cents available, "12.34" becomes 1234 and is too much,
    // while unreadable text becomes 0 and is too little. Both give the same notice.
    if (!account::transferAllowed(cents, available)) {
        notify(AppLocalizations::current().mwInvalidAmount());
        co_return;
    }
    const std::weak_ptr<int> alive = m_alive;
    MarlowenSession* session = m_session;
    const std::optional<QString> token = signInToken(session);
    if (!token) co_return;
    auto transferring = session->api().transferCommission(*token, cents);
    const MarlowenOutcome outcome = co_await std::move(transferring);
    if (alive.expired()) co_return;
    notify(outcome.message);
    if (outcome.ok) {
        // Reloads to show the amounts after the transfer. loadAsync makes its own liveness check,
        // and nothing here runs after it.
        auto loading = loadAsync();
        co_await std::move(loading);
    }
}

void InviteModel::withdraw(const QString& account, const QString& method) {
    spawn(withdrawAsync(account, method), QStringLiteral("withdrawal"));
}

QCoro::Task<> InviteModel::withdrawAsync(QString account, QString method) {
    // The parameter is the coroutine's own copy, so trimming it leaves the caller's text alone.
    // Text of spaces only is refused like an empty one.
    account = account.trimmed();
    if (account.isEmpty()) {
        notify(AppLocalizations::current().mwEnterPayoutAccount());
        co_return;
    }
    const std::weak_ptr<int> alive = m_alive;
    MarlowenSession* session = m_session;
    const std::optional<QString> token = signInToken(session);
    if (!token) co_return;
    auto withdrawing = session->api().withdraw(*token, account, method.trimmed());
    const MarlowenOutcome outcome = co_await std::move(withdrawing);
    if (alive.expired()) co_return;
    notify(outcome.message);
}

// Only text reaches the clipboard; label merely names it in the notice.
void InviteModel::copy(const QString& text, const QString& label) {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
    notify(AppLocalizations::current().mwCopiedSuffix(label));
}

void registerAccountQmlModule() {
    // The pages use the service's app bar.
    registerServiceQmlModule();
    // Runs the registration on the first call only, so repeated calls do no harm.
    static const bool registered = (qml_register_types_Vantrel_Account(), true);
    Q_UNUSED(registered);
}

}  // namespace vantrel
