/*
 * Holds what the user types on the sign-in page and carries out its actions: password sign-in,
 * sign-up, sending the e-mail code and the browser sign-in. The public actions spawn coroutines
 * that check the input or the connection, call the auth notifier and report back through toast()
 * and done(). Since the form can be destroyed while one of them is suspended, each keeps a weak
 * reference to m_lifetime and tests it before touching members again. Whether a sign-in is running
 * is not stored here but read from the notifier's state.
 */
#include "marlowen/session/login_form.h"

#include "common/log.h"
#include "common/task.h"
#include "common/timings.h"
#include "l10n/app_localizations.h"
#include "marlowen/session/auth_state.h"
#include "marlowen/session/browser_sign_in.h"
#include "preferences/preferences.h"
#include "providers/global_state.h"

namespace vantrel {

namespace {
const AppLocalizations& texts() { return AppLocalizations::current(); }

// Said once per sign-in the user asked to keep, when the protected store
// refused its token: without it the next start is signed out. The app's
// message, not the form's: the sign-in page goes with the sign-in.
QCoro::Task<> tellIfNotKept(QFuture<bool> stored) {
    // A store that gives no answer within the limit is treated like one that refused the token, so
    // the user is told in both cases.
    auto settling = withTimeout<bool>(stored, [] { return false; }, timings().marlowenTokenStoreLimit);
    if (co_await std::move(settling)) co_return;
    MessageOptions options;
    options.title = texts().mwRememberMe();
    options.cancelable = false;
    auto telling = globalState().showMessage(texts().mwSignInNotKept(), options);
    co_await std::move(telling);
}
}  // namespace

// ---- client configuration ------------------------------------------------------

const Readable<std::optional<MarlowenClientConfig>>& MarlowenClientConfigCache::value() {
    // The first call starts the only load; the flag is set before the spawn so that a call during
    // the load does not start another. The value returned may still be empty, and listeners hear
    // when it arrives.
    if (!m_started) {
        m_started = true;
        spawn(load(), QStringLiteral("service configuration"));
    }
    return m_value;
}

QCoro::Task<> MarlowenClientConfigCache::load() {
    const std::weak_ptr<int> alive = m_lifetime;
    MarlowenClientConfig config;
    try {
        auto fetching = m_fetch();
        config = co_await std::move(fetching);
    } catch (const std::exception&) {
        // A failed fetch still yields a value, the default configuration, so readers are not left
        // with an empty one. It is not fetched again.
        config = MarlowenClientConfig{};
    }
    // The cache may have gone during the fetch, and m_value with it.
    if (!alive.expired()) m_value.set(config);
}

// ---- form ---------------------------------------------------------------------------

MarlowenLoginForm::MarlowenLoginForm(Services services, QObject* parent)
    : QObject(parent),
      m_services(std::move(services)),
      m_browser(std::make_unique<MarlowenBrowserSignIn>(m_services.openBrowser)) {
    // A missing or empty stored address leaves the draft as it was.
    const std::optional<QString> remembered = m_services.preferences.getString(kMarlowenRememberEmailKey);
    if (remembered && !remembered->isEmpty()) m_email = *remembered;
    connect(&m_countdownTimer, &QTimer::timeout, this, &MarlowenLoginForm::tick);
    connect(m_browser.get(), &MarlowenBrowserSignIn::waitingChanged, this, &MarlowenLoginForm::browserWaitingChanged);
    m_statusWatch = m_services.auth.state().listen([this](const MarlowenAuthState& previous, const MarlowenAuthState& next) {
        // Only entering or leaving loggingIn matters here; a change such as restoring to loggedOut
        // emits nothing.
        if ((previous.status == MarlowenAuthStatus::loggingIn) != (next.status == MarlowenAuthStatus::loggingIn)) {
            emit loadingChanged();
            emit countdownChanged();
        }
    });
}

// The configuration matters only for a sign-up: it is read when one begins.
void MarlowenLoginForm::watchConfig() {
    // Each switch to sign-up comes through here; keeping the existing watch avoids a second
    // codeRequiredChanged() for the same change. Calling value() below is also what starts the
    // fetch.
    if (m_configWatch.active()) return;
    m_configWatch = m_services.clientConfig.value().listenChanges([this] { emit codeRequiredChanged(); });
}

MarlowenLoginForm::~MarlowenLoginForm() = default;

void MarlowenLoginForm::setEmail(const QString& value) {
    if (value == m_email) return;
    m_email = value;
    emit draftChanged();
}

void MarlowenLoginForm::setPassword(const QString& value) {
    if (value == m_password) return;
    m_password = value;
    emit draftChanged();
}

void MarlowenLoginForm::setReferralCode(const QString& value) {
    if (value == m_referralCode) return;
    m_referralCode = value;
    emit draftChanged();
}

void MarlowenLoginForm::setEmailCode(const QString& value) {
    if (value == m_emailCode) return;
    m_emailCode = value;
    emit draftChanged();
}

void MarlowenLoginForm::setPasswordHidden(bool value) {
    if (value == m_passwordHidden) return;
    m_passwordHidden = value;
    emit draftChanged();
}

void MarlowenLoginForm::setSignUpMode(bool value) {
    // The mode is frozen while a sign-in runs.
    if (value == m_signUpMode || loading()) return;
    if (value) watchConfig();
    m_signUpMode = value;
    emit draftChanged();
    emit codeRequiredChanged();
}

void MarlowenLoginForm::setRememberMe(bool value) {
    if (value == m_rememberMe) return;
    m_rememberMe = value;
    emit draftChanged();
}

// Read from the shared notifier, so a browser token being checked counts as loading just as a
// password sign-in does.
bool MarlowenLoginForm::loading() const { return m_services.auth.get().status == MarlowenAuthStatus::loggingIn; }

// While the configuration has not arrived the answer is false, so a sign-up sent that early passes
// validate() without a code.
bool MarlowenLoginForm::codeRequired() const {
    if (!m_signUpMode) return false;
    const std::optional<MarlowenClientConfig>& config = m_services.clientConfig.value().get();
    return config && config->isEmailVerify;
}

// With 42 steps left the text is "42s"; at 0 it is the send label again.
QString MarlowenLoginForm::sendCodeText() const {
    return m_countdown > 0 ? QString::number(m_countdown) + QLatin1Char('s') : texts().mwSend();
}

bool MarlowenLoginForm::browserWaiting() const { return m_browser->waiting(); }

// All three errors are worked out before the result, so the page can show them together and
// corrected fields lose theirs. The address only needs an "@", and a password of spaces passes
// because it is not trimmed, while a code of spaces counts as empty.
bool MarlowenLoginForm::validate() {
    m_emailError = m_email.contains(QLatin1Char('@')) ? QString() : texts().mwEnterValidEmail();
    m_passwordError = m_password.isEmpty() ? texts().mwEnterPassword() : QString();
    m_codeError = codeRequired() && m_emailCode.trimmed().isEmpty() ? texts().mwEnterCode() : QString();
    emit errorsChanged();
    return m_emailError.isEmpty() && m_passwordError.isEmpty() && m_codeError.isEmpty();
}

// Also tells the user when the answer is true, so call it only when about to act.
bool MarlowenLoginForm::offline() {
    const std::optional<QList<ConnectivityResult>> kinds =
        m_services.connectivity ? m_services.connectivity() : std::nullopt;
    // A platform that cannot tell does not stop a sign-in.
    if (!kinds) return false;
    // An empty list means offline, and so does one that holds `none` beside other kinds.
    if (!kinds->isEmpty() && !kinds->contains(ConnectivityResult::none)) return false;
    emit toast(texts().mwNetworkUnavailableRetry());
    return true;
}

// The coroutines' results are dropped here; the page learns them from the signals. An attempt
// stopped by the first checks ends without done().
void MarlowenLoginForm::submit() { spawn(submitAsync(), QStringLiteral("sign in")); }
void MarlowenLoginForm::sendCode() { spawn(sendCodeAsync(), QStringLiteral("send the e-mail code")); }
void MarlowenLoginForm::signInWithBrowser() { spawn(signInWithBrowserAsync(), QStringLiteral("browser sign-in")); }
void MarlowenLoginForm::cancelBrowserSignIn() { m_browser->cancel(); }

void MarlowenLoginForm::openWebsite() {
    // An unset openBrowser is handled like one that failed.
    if (!m_services.openBrowser || !m_services.openBrowser(m_services.webOrigin)) emit toast(texts().mwCannotOpenBrowser());
}

QCoro::Task<bool> MarlowenLoginForm::submitAsync() {
    // The order matters: a running sign-in stops quietly, then the fields are checked, and the
    // network message appears only for a valid form.
    if (loading() || !validate() || offline()) co_return false;
    const std::weak_ptr<int> alive = m_lifetime;
    // Taken before the suspension, because the drafts can change or the form can go while the
    // request runs. The notifier is held by its own reference for the same reason.
    const bool signUp = m_signUpMode;
    const bool remember = m_rememberMe;
    const QString email = m_email;
    MarlowenAuthNotifier& auth = m_services.auth;
    bool signedIn = false;
    if (signUp) {
        auto signingUp = auth.register_(email, m_password, m_referralCode, m_emailCode);
        signedIn = co_await std::move(signingUp);
    } else {
        auto signingIn = auth.login(email, m_password);
        signedIn = co_await std::move(signingIn);
    }
    // The form may go with the sign-in page once signed in; the notifier stays.
    if (signedIn && remember) spawn(tellIfNotKept(auth.tokenStored()), QStringLiteral("sign-in kept"));
    if (alive.expired()) co_return signedIn;
    if (signedIn) {
        if (m_rememberMe) m_services.preferences.setString(kMarlowenRememberEmailKey, email.trimmed());
        else m_services.preferences.remove(kMarlowenRememberEmailKey);
    } else {
        // The notifier's own error text is preferred; when it is missing or empty, a general
        // message for the chosen mode is shown.
        const std::optional<QString>& error = m_services.auth.get().error;
        emit toast(error && !error->isEmpty() ? *error : signUp ? texts().mwSignUpFailed() : texts().mwSignInFailed());
    }
    emit done(signedIn);
    co_return signedIn;
}

QCoro::Task<bool> MarlowenLoginForm::sendCodeAsync() {
    if (!sendCodeEnabled()) co_return false;
    if (!m_email.contains(QLatin1Char('@'))) {
        emit toast(texts().mwEnterValidEmailFirst());
        co_return false;
    }
    const std::weak_ptr<int> alive = m_lifetime;
    auto sending = m_services.auth.sendEmailVerify(m_email);
    const bool sent = co_await std::move(sending);
    if (alive.expired()) co_return sent;
    emit toast(sent ? texts().mwCodeSent() : texts().mwSendFailedRetry());
    // The countdown starts only after a successful send, so a failed one does not make the user
    // wait.
    if (sent) {
        m_countdown = kMarlowenCodeCountdownSteps;
        m_countdownTimer.start(timings().marlowenCodeCountdownTick);
        emit countdownChanged();
    }
    co_return sent;
}

void MarlowenLoginForm::tick() {
    // A tick that arrives with nothing left to count only stops the timer; the count cannot go
    // below 0.
    if (m_countdown < 1) {
        m_countdownTimer.stop();
        return;
    }
    --m_countdown;
    // From 1 the count falls to 0 and the timer stops, but the change is still announced so that
    // the button text returns to the send label.
    if (m_countdown == 0) m_countdownTimer.stop();
    emit countdownChanged();
}

QCoro::Task<bool> MarlowenLoginForm::signInWithBrowserAsync() {
    if (offline()) co_return false;
    const std::weak_ptr<int> alive = m_lifetime;
    QString message;
    bool signedIn = false;
    try {
        auto waiting = m_browser->signIn(m_services.webOrigin);
        const QString token = co_await std::move(waiting);
        if (alive.expired()) co_return false;
        if (token.isEmpty()) {
            message = texts().mwGoogleSignInFailedRetry();
        } else {
            // Read after the browser's answer, so a change of the choice made while waiting still
            // counts.
            const bool remember = m_rememberMe;
            MarlowenAuthNotifier& auth = m_services.auth;
            auto signingIn = auth.loginWithToken(token);
            signedIn = co_await std::move(signingIn);
            if (signedIn && remember) spawn(tellIfNotKept(auth.tokenStored()), QStringLiteral("sign-in kept"));
            // The token may have signed the user in although the form is gone; the result is
            // returned without any signal.
            if (alive.expired()) co_return signedIn;
            if (!signedIn) {
                const std::optional<QString>& error = m_services.auth.get().error;
                message = error && !error->isEmpty() ? *error : texts().mwGoogleSignInFailedRetry();
            }
        }
    } catch (const BrowserSignInError& e) {
        // Destroying the form also destroys m_browser, which cancels its flow, so this handler can
        // run when the form is no longer there.
        if (alive.expired()) co_return false;
        switch (e.kind()) {
        case BrowserSignInError::Kind::browserNotOpened: message = texts().mwCannotOpenBrowser(); break;
        // A flow ended by the user or by a newer one says nothing.
        case BrowserSignInError::Kind::cancelled: co_return false;
        case BrowserSignInError::Kind::timedOut: message = texts().mwGoogleSignInFailedNetwork(); break;
        }
    } catch (const std::exception& e) {
        // Any other exception is logged with its text, while the user sees only the general
        // network message.
        if (alive.expired()) co_return false;
        appLog(QStringLiteral("marlowen: browser sign-in failed: ") + errorText(e), LogLevel::warning);
        message = texts().mwGoogleSignInFailedNetwork();
    }
    // The message stays empty after a successful sign-in, so only done() is emitted then.
    if (!message.isEmpty()) emit toast(message);
    emit done(signedIn);
    co_return signedIn;
}

}  // namespace vantrel
