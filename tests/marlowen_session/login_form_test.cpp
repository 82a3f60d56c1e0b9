/*
 * Drives the login form as a user would and checks its field errors, toasts and messages, what it
 * remembers, and what reaches the service. FormRig feeds the form a network report and a browser
 * that merely records addresses; the test then plays the browser itself by calling the recorded
 * callback on the local machine. A browser sign-in is started without waiting for it, acted upon
 * while the form waits, and finally finished with runTask. Time limits in timings() are set before
 * the step that uses them.
 */
#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTcpSocket>
#include <QUrlQuery>

#include "l10n/app_localizations.h"
#include "marlowen/session/browser_sign_in.h"
#include "marlowen/session/login_form.h"
#include "providers/global_state.h"
#include "session_rig.h"
#include "support/test_support.h"

namespace vantrel::test {
namespace {

const AppLocalizations& texts() { return AppLocalizations::current(); }

// The form with a network that is up, and a browser that records what it was sent to.
struct FormRig : SessionRig {
    // start() comes first, so the form is made on a session whose restore is over.
    explicit FormRig(std::optional<Json> seed = std::nullopt) : SessionRig(std::move(seed)) {
        start();
        // Both callbacks read the rig's members when they are called, not when the form is made,
        // so a test can change network or browserOpens later. They hold the rig's address, so the
        // rig must stay in place while the form lives.
        form = session().makeLoginForm([this] { return network; },
                                       [this](const QUrl& url) {
                                           // The address is recorded even when the browser is said
                                           // not to open.
                                           opened.push_back(url);
                                           return browserOpens;
                                       });
        // The spy is attached before any test step, so a toast from the first action on is
        // counted.
        toasts = std::make_unique<QSignalSpy>(form.get(), &MarlowenLoginForm::toast);
    }
    QStringList toastTexts() const {
        QStringList all;
        for (const QList<QVariant>& args : *toasts) all << args.at(0).toString();
        return all;
    }
    // Requests beyond the guest configuration, which the form reads as it starts.
    int apiRequests() {
        // Sums over all four mirrors, as a request may go to any of them. An entry without a path
        // counts too, so it cannot hide behind the filter.
        int count = 0;
        for (int mirror = 1; mirror <= 4; ++mirror)
            for (const Json& request : service.journal(mirror))
                if (request.value("path", "").find("/guest/comm/config") == std::string::npos) ++count;
        return count;
    }
    // Where the last opened page sends the browser back.
    QUrl callback() const {
        // Needs at least one opened page, as back() on an empty vector is undefined. The callback
        // is percent-encoded inside the page's own query, hence the full decoding.
        return QUrl(QUrlQuery(opened.back()).queryItemValue(QStringLiteral("redirect"), QUrl::FullyDecoded));
    }

    // A list holding none stops the form from sending. Forms made further down with a report of
    // nullopt do send, so the lack of a report does not count as offline.
    std::optional<QList<ConnectivityResult>> network = QList<ConnectivityResult>{ConnectivityResult::ethernet};
    bool browserOpens = true;
    std::vector<QUrl> opened;
    // The form is declared before its spy, so the spy is destroyed first, while the object it
    // watches still exists.
    std::unique_ptr<MarlowenLoginForm> form;
    std::unique_ptr<QSignalSpy> toasts;
};

// The browser's request: its status and body.
std::pair<int, QByteArray> browse(const QUrl& url, const QByteArray& verb = "GET") {
    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.sendCustomRequest(QNetworkRequest(url), verb);
    waitUntil([reply] { return reply->isFinished(); });
    // Without an HTTP answer the attribute is invalid and toInt() gives 0. The tests rely on this:
    // 0 means that nobody listens at the address, 404 that the listener refused the request.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    return {status, body};
}

// Takes the URL by value and replaces its whole query, so the caller's callback address can be
// reused for further requests.
QUrl withQuery(QUrl url, const QString& query) {
    url.setQuery(query);
    return url;
}

TEST(MarlowenLoginForm, ChecksTheFieldsBeforeSendingAnything) {
    FormRig rig;
    rig.service.clearJournal();
    struct Case {
        const char* name;
        QString email;
        QString password;
        QString emailError;
        QString passwordError;
    };
    const std::vector<Case> cases{
        {"no at sign", QStringLiteral("ada.example"), kPassword, texts().mwEnterValidEmail(), QString()},
        {"no password", kEmail, QString(), QString(), texts().mwEnterPassword()},
        {"both", QString(), QString(), texts().mwEnterValidEmail(), texts().mwEnterPassword()},
    };
    // One form serves all cases, so each round also shows that old errors go away: the first sets
    // the e-mail error, and the second expects it to be empty again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rig.form->setEmail(c.email);
        rig.form->setPassword(c.password);
        EXPECT_FALSE(runTask(rig.form->submitAsync()));
        EXPECT_EQ(rig.form->emailError(), c.emailError);
        EXPECT_EQ(rig.form->passwordError(), c.passwordError);
    }
    // Offline: a message, and nothing sent either.
    rig.network = QList<ConnectivityResult>{ConnectivityResult::none};
    // The fields are made valid, so the missing network is the one thing left to stop the sign-in.
    rig.form->setEmail(kEmail);
    rig.form->setPassword(kPassword);
    EXPECT_FALSE(runTask(rig.form->submitAsync()));
    EXPECT_FALSE(runTask(rig.form->signInWithBrowserAsync()));
    // One toast comes from the password sign-in and one from the browser sign-in. Exactly two also
    // means that the field errors above raised none.
    EXPECT_EQ(rig.toastTexts(), QStringList(2, texts().mwNetworkUnavailableRetry()));
    EXPECT_EQ(rig.apiRequests(), 0);
    EXPECT_TRUE(rig.opened.empty());
}

TEST(MarlowenLoginForm, SignInRemembersTheEmailOnlyWhenAsked) {
    FormRig rig;
    // The blanks around the address must be dropped by the form: the remembered value checked
    // below is the plain address.
    rig.form->setEmail(QStringLiteral("  ") + kEmail + QStringLiteral(" "));
    rig.form->setPassword(QStringLiteral("wrong"));
    QSignalSpy loading(rig.form.get(), &MarlowenLoginForm::loadingChanged);
    EXPECT_FALSE(runTask(rig.form->submitAsync()));
    EXPECT_GE(loading.count(), 2);  // on while it ran, off after
    EXPECT_FALSE(rig.form->loading());
    ASSERT_EQ(rig.toasts->count(), 1);
    // The toast repeats the error that login() left in the state, so the user reads the same
    // reason the state holds.
    EXPECT_EQ(rig.toastTexts().front(), rig.auth().get().error);

    rig.form->setPassword(kPassword);
    QSignalSpy done(rig.form.get(), &MarlowenLoginForm::done);
    EXPECT_TRUE(runTask(rig.form->submitAsync()));
    EXPECT_EQ(done.count(), 1);
    EXPECT_EQ(rig.auth().get().status, MarlowenAuthStatus::loggedIn);
    // setRememberMe() has not been called on this form, so the address is remembered by default.
    EXPECT_EQ(rig.world.preferences.getString(kMarlowenRememberEmailKey), kEmail);

    // The next form starts with it; a sign-in with remember me off forgets it.
    rig.auth().logout();
    // The new form reads the remembered address while it is made; nothing sets its e-mail here.
    auto next = rig.session().makeLoginForm([] { return std::nullopt; }, [](const QUrl&) { return true; });
    EXPECT_EQ(next->email(), kEmail);
    next->setPassword(kPassword);
    next->setRememberMe(false);
    EXPECT_TRUE(runTask(next->submitAsync()));
    EXPECT_FALSE(rig.world.preferences.getString(kMarlowenRememberEmailKey).has_value());
    EXPECT_FALSE(rig.preferencesFile().contains(kPassword.toUtf8()));
}

// The app's messages that say a sign-in cannot be kept, closed as they are counted.
int notKeptMessages() {
    // The dialogs belong to the global state and outlast a rig, so a message left open would be
    // counted again in the next case. Dialogs with other texts are neither counted nor closed.
    int count = 0;
    for (const DialogRequest& d : globalState().dialogs().dialogs()()) {
        if (d.text != texts().mwSignInNotKept()) continue;
        EXPECT_EQ(d.title, texts().mwRememberMe());
        EXPECT_FALSE(d.cancelable);
        globalState().dialogs().close(d.id, QVariant(true));
        ++count;
    }
    return count;
}

// "Remember me" with a protected store that refuses the token (no keyring):
// the user hears once per such sign-in that the next start is signed out.
// It is the app's message, as the sign-in page goes with the sign-in.
TEST(MarlowenLoginForm, ASignInTheKeyringCannotKeepIsSaidOnceWhenRememberMeIsOn) {
    struct Case {
        const char* name;
        bool remember;
        bool keyring;
        int messages;
    };
    // Only remember me on together with a failing store expects a message; in the last two cases
    // one of these conditions differs and the count drops to 0.
    const Case cases[] = {
        {"remember me, no keyring", true, false, 1},
        {"remember me off", false, false, 0},
        {"remember me, a keyring", true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormRig rig;
        // Clears messages left over from before this case; the count is of no interest here.
        notKeptMessages();
        // Must be set before the form is submitted, because the token is written as part of the
        // sign-in.
        rig.secrets.failWrites = !c.keyring;
        rig.form->setEmail(kEmail);
        rig.form->setPassword(kPassword);
        rig.form->setRememberMe(c.remember);
        ASSERT_TRUE(runTask(rig.form->submitAsync()));
        // Waiting for the first dialog keeps a slow message from being missed. The 100 ms that
        // follow give a second one, or an unwanted one in the zero cases, time to appear.
        if (c.messages > 0) {
            ASSERT_TRUE(waitUntil([] { return !globalState().dialogs().dialogs()().empty(); }));
        }
        spinFor(100ms);
        EXPECT_EQ(notKeptMessages(), c.messages);
        const QFuture<bool> stored = rig.auth().tokenStored();
        ASSERT_TRUE(waitUntil([&] { return stored.isFinished(); }));
        // A store that refuses the token ends this future with false, though the sign-in itself
        // succeeded above.
        EXPECT_EQ(stored.result(), c.keyring);
        EXPECT_TRUE(rig.toastTexts().isEmpty());

        // Not again at a start: the next one is simply signed out.
        MarlowenSession restarted(rig.service.client(), rig.service.settings(), rig.secrets, rig.world.preferences);
        ASSERT_TRUE(waitUntil([&] { return restarted.auth().restored(); }, 10s));
        // The restarted session shares the store and preferences, so it is signed in exactly when
        // the first one could save its token.
        EXPECT_EQ(restarted.auth().get().status, c.keyring ? MarlowenAuthStatus::loggedIn : MarlowenAuthStatus::loggedOut);
        if (c.keyring) {
            // A restored sign-in is followed by a refresh; waiting for the account lets that
            // finish before messages are counted.
            EXPECT_TRUE(waitUntil([&] { return restarted.auth().get().user.has_value(); }, 10s));
        }
        spinFor(50ms);
        EXPECT_EQ(notKeptMessages(), 0);
    }
}

TEST(MarlowenLoginForm, SignUpWithTheEmailCodeCountdown) {
    FormRig rig(seedWith([](Json& seed) { seed["config"]["is_email_verify"] = 1; }));
    EXPECT_FALSE(rig.form->codeRequired());  // sign-in mode
    rig.form->toggleMode();
    // Whether a code is needed comes from the service's guest configuration, which may arrive
    // after the mode has changed, so this is polled.
    ASSERT_TRUE(waitUntil([&] { return rig.form->codeRequired(); }));

    const QString email = QStringLiteral("new@marlowen.example");
    // The address has a dot where the at sign belongs. Asking for a code with it gives a toast,
    // and no request for a code succeeds.
    rig.form->setEmail(QStringLiteral("new.marlowen.example"));
    EXPECT_FALSE(runTask(rig.form->sendCodeAsync()));
    EXPECT_EQ(rig.toastTexts().back(), texts().mwEnterValidEmailFirst());

    rig.form->setEmail(email);
    rig.form->setPassword(QStringLiteral("new password"));
    EXPECT_FALSE(runTask(rig.form->submitAsync()));
    // Address and password are filled in by now, so the empty code is what holds the sign-up back.
    EXPECT_EQ(rig.form->codeError(), texts().mwEnterCode());

    // A second form with a countdown of its own, started at the normal tick, so the checks right
    // after sending still see the full count, shown as "60s".
    auto later = rig.session().makeLoginForm([] { return std::nullopt; }, [](const QUrl&) { return true; });
    later->toggleMode();
    later->setEmail(email);
    ASSERT_TRUE(runTask(later->sendCodeAsync()));
    EXPECT_EQ(later->countdown(), kMarlowenCodeCountdownSteps);
    EXPECT_EQ(later->sendCodeText(), QStringLiteral("60s"));
    EXPECT_FALSE(later->sendCodeEnabled());
    EXPECT_FALSE(runTask(later->sendCodeAsync()));  // no second code meanwhile

    // Another form counts down fast, to "Send" again.
    timings().marlowenCodeCountdownTick = 5ms;
    ASSERT_TRUE(runTask(rig.form->sendCodeAsync()));
    EXPECT_EQ(rig.toastTexts().back(), texts().mwCodeSent());
    // Sixty steps of 5 ms take about 300 ms, well within the 5 s allowed.
    ASSERT_TRUE(waitUntil([&] { return rig.form->countdown() == 0; }, 5s));
    EXPECT_EQ(rig.form->sendCodeText(), texts().mwSend());
    EXPECT_TRUE(rig.form->sendCodeEnabled());

    // Both forms have asked for a code for this address, so it is read only now, after the last
    // request.
    const QString code = QString::fromStdString(rig.service.controlGet("/email-code?email=" + email).value("code", ""));
    rig.form->setEmailCode(code);
    EXPECT_TRUE(runTask(rig.form->submitAsync()));
    EXPECT_EQ(rig.auth().get().status, MarlowenAuthStatus::loggedIn);
    EXPECT_EQ(rig.auth().get().user->email, email);
}

TEST(MarlowenBrowserSignIn, OnlyTheFlowsOwnCallbackEndsIt) {
    FormRig rig;
    // The token is issued in advance, so the test can send the callback itself without going
    // through the service's sign-in page.
    const QString token = rig.service.signIn();
    // The task is kept rather than awaited: it cannot finish until a request reaches the callback,
    // and this test has to make that request.
    auto flow = rig.form->signInWithBrowserAsync();
    ASSERT_TRUE(waitUntil([&] { return rig.form->browserWaiting(); }));
    ASSERT_EQ(rig.opened.size(), 1u);
    const QUrl page = rig.opened.back();
    EXPECT_EQ(page.path(), QStringLiteral("/api/v2/passport/auth/google"));
    // The page is opened at the first of the service's base addresses.
    EXPECT_EQ(page.port(), rig.service.bases().front().port());
    const QUrl callback = rig.callback();
    EXPECT_EQ(callback.host(), QStringLiteral("127.0.0.1"));
    // An unguessable path: "/cb/" and 128 bits.
    EXPECT_TRUE(callback.path().startsWith(QStringLiteral("/cb/")));
    // Four characters of "/cb/" and 32 more carrying 4 bits each make the 128 bits, 36 characters
    // in all.
    EXPECT_EQ(callback.path().size(), 4 + 32);

    // Host and port stay the same and only the path differs, so the request does reach the
    // listener and is refused for its path.
    QUrl root = callback;
    root.setPath(QStringLiteral("/"));
    // Percent-encoding keeps characters such as "+", "&" or "=" in the token from being read as
    // part of the query's syntax.
    const QString query = QStringLiteral("auth_data=") + QString::fromLatin1(QUrl::toPercentEncoding(token));
    struct Case {
        const char* name;
        QUrl url;
        QByteArray verb;
    };
    const std::vector<Case> refused{
        {"another path", withQuery(root, query), "GET"},
        {"no auth_data", callback, "GET"},
        {"an empty auth_data", withQuery(callback, QStringLiteral("auth_data=")), "GET"},
        {"not a GET", withQuery(callback, query), "POST"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(browse(c.url, c.verb).first, 404);
        // The same flow runs through all four cases, so a refused request must neither end it nor
        // close its port; the valid callback below depends on that.
        EXPECT_TRUE(rig.form->browserWaiting());
    }
    const auto [status, landing] = browse(withQuery(callback, query));
    EXPECT_EQ(status, 200);
    EXPECT_TRUE(landing.contains("window.close()"));
    // The task can only be moved. Its result comes after the landing page, once the token has been
    // used to sign in.
    EXPECT_TRUE(runTask(std::move(flow)));
    EXPECT_EQ(rig.auth().get().status, MarlowenAuthStatus::loggedIn);
    EXPECT_EQ(rig.auth().get().authData, token);
    EXPECT_FALSE(rig.form->browserWaiting());
    EXPECT_EQ(rig.toasts->count(), 0);

    // The port is closed; the callback address reached no log.
    QTcpSocket probe;
    probe.connectToHost(QStringLiteral("127.0.0.1"), quint16(callback.port()));
    EXPECT_FALSE(probe.waitForConnected(500));
    for (const Log& line : rig.logs.lines()) {
        EXPECT_FALSE(line.payload.contains(callback.path())) << line.payload.toStdString();
        EXPECT_FALSE(line.payload.contains(token)) << line.payload.toStdString();
    }
}

TEST(MarlowenBrowserSignIn, EndsWithoutATokenAsTheUserShouldHear) {
    FormRig rig;
    {
        SCOPED_TRACE("a second flow cancels the first silently");
        auto first = rig.form->signInWithBrowserAsync();
        ASSERT_TRUE(waitUntil([&] { return rig.opened.size() == 1; }));
        // Saved before the second flow starts, because callback() reads the last opened page and
        // would then give the second flow's address.
        const QUrl firstCallback = rig.callback();
        auto second = rig.form->signInWithBrowserAsync();
        EXPECT_FALSE(runTask(std::move(first)));
        EXPECT_EQ(rig.toasts->count(), 0);
        EXPECT_EQ(browse(withQuery(firstCallback, QStringLiteral("auth_data=x"))).first, 0);  // nobody listens
        // Cancelling is the user's own choice, so it ends the flow with false and no toast, like
        // being replaced by a newer flow.
        rig.form->cancelBrowserSignIn();
        EXPECT_FALSE(runTask(std::move(second)));
        EXPECT_EQ(rig.toasts->count(), 0);
    }
    {
        SCOPED_TRACE("the browser never comes back");
        // Set before the flow starts, so that waiting for a browser ends after 200 ms.
        timings().marlowenBrowserSignInLimit = 200ms;
        EXPECT_FALSE(runTask(rig.form->signInWithBrowserAsync()));
        EXPECT_EQ(rig.toastTexts().back(), texts().mwGoogleSignInFailedNetwork());
        // No newer page has been opened, so callback() still gives the address of the flow that
        // timed out, and its listener is gone.
        EXPECT_EQ(browse(withQuery(rig.callback(), QStringLiteral("auth_data=x"))).first, 0);
    }
    {
        SCOPED_TRACE("a token the service refuses");
        // The limit is raised again, as 200 ms could run out before the test has made its request.
        timings().marlowenBrowserSignInLimit = 10s;
        auto flow = rig.form->signInWithBrowserAsync();
        ASSERT_TRUE(waitUntil([&] { return rig.form->browserWaiting(); }));
        // The listener takes any auth_data that is not empty and answers 200. Whether the token is
        // good is settled afterwards by the service, so the refusal shows in the form's toast and
        // not in the browser.
        EXPECT_EQ(browse(withQuery(rig.callback(), QStringLiteral("auth_data=forged"))).first, 200);
        EXPECT_FALSE(runTask(std::move(flow)));
        EXPECT_EQ(rig.toastTexts().back(), texts().mwSessionExpiredSignInAgain());
    }
    {
        SCOPED_TRACE("no browser");
        // The opener now returns false, which ends the flow at once instead of leaving it to wait
        // for its limit.
        rig.browserOpens = false;
        EXPECT_FALSE(runTask(rig.form->signInWithBrowserAsync()));
        EXPECT_EQ(rig.toastTexts().back(), texts().mwCannotOpenBrowser());
        EXPECT_FALSE(rig.form->browserWaiting());
    }
}

// A browser that trusts the stand-in's CA and does not follow redirects:
// the status, the "Location" and the body of one request.
struct WebAnswer {
    // Stays 0 when no HTTP answer came, as in browse().
    int status = 0;
    QByteArray location;
    QByteArray body;
};
WebAnswer visit(const ServiceHarness& service, const QUrl& url, const QByteArray& form = {}) {
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    // Without this Qt 6 would follow the redirect itself, and the test could not see the 303 and
    // its "Location".
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QSslConfiguration tls = request.sslConfiguration();
    // sslConfiguration() returns a copy, so the added authorities take effect only once the copy
    // is set on the request again.
    tls.addCaCertificates(service.tls().authorities());
    request.setSslConfiguration(tls);
    QNetworkReply* reply;
    // The default argument is a null array and selects GET; a form's body selects POST.
    if (form.isNull()) {
        reply = manager.get(request);
    } else {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        reply = manager.post(request, form);
    }
    waitUntil([reply] { return reply->isFinished(); });
    // Status, header and body are copied out before the reply is scheduled for deletion.
    WebAnswer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->rawHeader("Location"),
                     reply->readAll()};
    reply->deleteLater();
    return answer;
}

// An HTML form's fields as a browser sends them.
QByteArray formOf(const std::vector<std::pair<QString, QString>>& fields) {
    QByteArray body;
    for (const auto& [name, value] : fields) {
        if (!body.isEmpty()) body += '&';
        body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    // A real plus sign has already become "%2B", so this swap touches only blanks: "not it" is
    // sent as "not+it".
    body.replace("%20", "+");
    return body;
}

TEST(MarlowenBrowserSignIn, TheStandInsSignInPageLeadsBackToTheApp) {
    FormRig rig;
    auto flow = rig.form->signInWithBrowserAsync();
    ASSERT_TRUE(waitUntil([&] { return rig.form->browserWaiting(); }));
    const QUrl page = rig.opened.back();
    // Kept in encoded form, as this string is looked for in the page and sent back as the form's
    // redirect field.
    const QString callback = rig.callback().toString(QUrl::FullyEncoded);

    // The page the browser opens: a form that carries the app's callback.
    const WebAnswer form = visit(rig.service, page);
    EXPECT_EQ(form.status, 200);
    EXPECT_TRUE(form.body.contains("<form method=\"post\">"));
    EXPECT_TRUE(form.body.contains("name=\"password\""));
    // The page carries the callback escaped for HTML, so the expected text is escaped the same way
    // before the search.
    EXPECT_TRUE(form.body.contains(callback.toHtmlEscaped().toUtf8())) << form.body.toStdString();

    // A wrong password: the form again, and the app still waits.
    const WebAnswer wrong =
        visit(rig.service, page, formOf({{"redirect", callback}, {"email", kEmail}, {"password", "not it"}}));
    EXPECT_EQ(wrong.status, 200);
    EXPECT_TRUE(wrong.body.contains("Incorrect e-mail or password"));
    EXPECT_TRUE(wrong.location.isEmpty());
    EXPECT_TRUE(rig.form->browserWaiting());

    // Only the app on this computer is sent a token.
    for (const char* elsewhere : {"https://127.0.0.1:9/cb/x", "http://attacker.example:80/cb", "http://127.0.0.1/cb/x",
                                  "http://user@127.0.0.1:9/cb", "javascript:alert(1)"}) {
        // The addresses differ from the app's callback in scheme, in host, by a missing port or by
        // a user name before the host.
        SCOPED_TRACE(elsewhere);
        QUrl shown = page;
        // Encoded so that the address stays one query value, whatever signs it contains.
        shown.setQuery(QStringLiteral("redirect=") + QString::fromLatin1(QUrl::toPercentEncoding(QString::fromLatin1(elsewhere))));
        EXPECT_EQ(visit(rig.service, shown).status, 400);
        // The redirect is checked when the form is posted as well as when it is shown. The e-mail
        // and password are right, so the 400 can only come from the address.
        const WebAnswer refused = visit(
            rig.service, page, formOf({{"redirect", QString::fromLatin1(elsewhere)}, {"email", kEmail}, {"password", kPassword}}));
        EXPECT_EQ(refused.status, 400);
        EXPECT_TRUE(refused.location.isEmpty());
    }

    // The right password sends the browser to the callback with the token,
    // and the browser's visit there signs the app in.
    const WebAnswer signedIn =
        visit(rig.service, page, formOf({{"redirect", callback}, {"email", kEmail}, {"password", kPassword}}));
    // A 303 makes the browser fetch the next address with GET, the verb the app's listener
    // accepts.
    EXPECT_EQ(signedIn.status, 303);
    const QUrl back = QUrl::fromEncoded(signedIn.location);
    // Without its query the target equals the app's callback, so the service has added the token
    // and changed nothing else.
    EXPECT_EQ(back.adjusted(QUrl::RemoveQuery), rig.callback());
    const auto [status, landing] = browse(back);
    EXPECT_EQ(status, 200);
    EXPECT_TRUE(runTask(std::move(flow)));
    EXPECT_EQ(rig.auth().get().status, MarlowenAuthStatus::loggedIn);
    // The app must hold the very token that the redirect carried, decoded once from the query.
    EXPECT_EQ(rig.auth().get().authData,
              QUrlQuery(back).queryItemValue(QStringLiteral("auth_data"), QUrl::FullyDecoded));
    EXPECT_EQ(rig.toasts->count(), 0);
}

}  // namespace
}  // namespace vantrel::test
