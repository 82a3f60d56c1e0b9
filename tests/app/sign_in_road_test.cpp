#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include <QDirIterator>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QAction>
#include <QQuickWindow>
#include <QTcpServer>
#include <QTcpSocket>

#include "app/app_root.h"
#include "app/main_window.h"
#include "common/app_path.h"
#include "common/timings.h"
#include "core/actions/app_actions.h"
#include "core/actions/common_action.h"
#include "core/core_controller.h"
#include "database/database.h"
#include "marlowen/session/marlowen_session.h"
#include "platform/connectivity.h"
#include "platform/internet_settings.h"
#include "preferences/preferences.h"
#include "preferences/secret_store.h"
#include <QQmlComponent>
#include <QQmlEngine>

#include "providers/global_state.h"
#include "shell/qml/shell_bridge.h"
#include "shell/shell_actions.h"
#include "shell/tray.h"
#include "shell/window_service.h"
#include "support/test_support.h"
#include "loopback_servers.h"
#include "quick_items.h"
#include "service_app.h"
#include "service_harness.h"

using namespace vantrel;
using namespace std::chrono_literals;
using vantrel::test::ScriptedHttpServer;
using vantrel::test::findItem;

namespace {

quint16 unusedSignInPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Everything this process writes to stderr (the app's log lines among it), into a file.
class StderrCapture {
public:
    explicit StderrCapture(const QString& path) {
        std::fflush(stderr);
        m_saved = dup(2);
        const int fd = open(path.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 2);
        close(fd);
    }
    ~StderrCapture() {
        std::fflush(stderr);
        dup2(m_saved, 2);
        close(m_saved);
    }

private:
    int m_saved = -1;
};

// Every file under a folder that holds the text.
QStringList filesHolding(const QString& folder, const QByteArray& text) {
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (test::readFile(path).contains(text)) found << path;
    }
    return found;
}

std::optional<QByteArray> getThroughProxy(int mixedPort, const QString& url) {
    QNetworkAccessManager client;
    client.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", quint16(mixedPort)));
    QNetworkReply* reply = client.get(QNetworkRequest(QUrl(url)));
    if (!test::waitUntil([reply] { return reply->isFinished(); }, 10s)) return std::nullopt;
    if (reply->error() != QNetworkReply::NoError) return std::nullopt;
    return reply->readAll();
}

}  // namespace

// A new user's first road, through the whole app against the stand-in service
// and the stand-in core: sign in, land on home with the service's profile
// applied, connect, and sign out without leaving the token or the password behind.
TEST(SignInRoad, ANewUserSignsInConnectsAndSignsOutLeavingNoSecretBehind) {
    const QString logFile = test::tempRoot() + "/stderr.log";
    const QByteArray password = "marlowen-demo";
    QString token;
    {
        StderrCapture capture(logFile);
        timings().silentUpdateDelay = 1h;
        timings().debounceDefault = 100ms;
        timings().marlowenConnectTimeout = 3s;
        timings().marlowenReceiveTimeout = 5s;
        ScriptedHttpServer web;
        web.on("/hello", {200, "hello"});
        test::ServiceApp app;
        test::ServiceHarness& service = app.service;
        const int mixedPort = unusedSignInPort();
        ASSERT_TRUE(app.start(mixedPort));
        const auto find = [&app](const char* name) { return app.find(name); };
        AppContainer& c = globalState().container();

        // Nobody is signed in: the sign-in page, and no profile.
        ASSERT_TRUE(test::waitUntil([&] { return find("marlowenLoginPage") != nullptr; }, 20s));
        EXPECT_EQ(find("homePage"), nullptr);
        EXPECT_TRUE(c.profiles.get().empty());

        auto* form = find("marlowenLoginPage")->property("form").value<QObject*>();
        ASSERT_NE(form, nullptr);
        form->setProperty("email", "demo@marlowen.example");
        form->setProperty("password", QString::fromLatin1(password));
        QMetaObject::invokeMethod(find("submitButton"), "clicked");

        // Home, with the service's profile current and applied.
        ASSERT_TRUE(test::waitUntil([&] { return find("homePage") != nullptr; }, 15s));
        EXPECT_EQ(find("marlowenLoginPage"), nullptr);
        MarlowenSession* session = marlowenSession();
        ASSERT_NE(session, nullptr);
        token = session->auth().get().authData.value_or(QString());
        ASSERT_FALSE(token.isEmpty());
        ASSERT_TRUE(test::waitUntil([&] { return c.profiles.get().size() == 1; }, 20s));
        const Profile profile = c.profiles.get()[0];
        EXPECT_TRUE(session->markers().isMarlowenProfile(profile)) << profile.url.toStdString();
        EXPECT_EQ(c.settings.currentProfileIdProvider(), profile.id);
        ASSERT_TRUE(test::waitUntil([&] {
            for (const Group& group : c.app.groupsProvider.get())
                if (group.name == "Marlowen") return true;
            return false;
        }, 20s)) << "the core runs the service's groups";

        // Coming back to the app re-reads the account.
        const auto accountReads = [&service] {
            int count = 0;
            for (int mirror = 1; mirror <= 4; ++mirror)
                for (const Json& request : service.journal(mirror))
                    count += request.value("path", "").find("/user/getSubscribe") != std::string::npos;
            return count;
        };
        // The window system activates the window on its own time and that
        // refreshes the account too: wait for the reads to settle first.
        for (int settled = accountReads(), quiet = 0; quiet < 4; ++quiet) {
            test::spinFor(250ms);
            if (accountReads() != settled) settled = accountReads(), quiet = -1;
        }
        service.clearJournal();
        emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        EXPECT_TRUE(test::waitUntil([&] { return accountReads() >= 1; }, 10s)) << "the account is refreshed on resume";

        // Connect: the system proxy points at the mixed port, and a request
        // through it reaches a loopback server.
        appActions().commonAction().updateStart();
        ASSERT_TRUE(test::waitUntil([&] { return c.derived.isStartProvider(); }, 20s));
        EXPECT_TRUE(test::waitUntil([&] {
            const auto server = InternetSettingsStore().value("ProxyServer");
            return server && std::get<QString>(*server) == QStringLiteral("127.0.0.1:%1").arg(mixedPort);
        }, 15s));
        std::optional<QByteArray> body;
        EXPECT_TRUE(test::waitUntil([&] {
            body = getThroughProxy(mixedPort, web.url("/hello"));
            return body.has_value();
        }, 20s));
        EXPECT_EQ(body.value_or(QByteArray()), QByteArray("hello"));

        // Sign out from the sidebar with a page open over home: back on the
        // sign-in page with nothing over it, the profile gone.
        auto* navigator = find("navigator");
        ASSERT_NE(navigator, nullptr);
        QQmlComponent page(qmlEngine(navigator));
        page.setData("import QtQuick\nItem {}", QUrl());
        QMetaObject::invokeMethod(navigator, "pushPage", Q_ARG(QVariant, QVariant::fromValue(&page)),
                                  Q_ARG(QVariant, QVariant()));
        ASSERT_TRUE(test::waitUntil([&] { return navigator->property("depth").toInt() == 2; }, 15s));
        auto* home = find("homePage");
        QMetaObject::invokeMethod(home->property("model").value<QObject*>(), "logout");
        ASSERT_TRUE(test::waitUntil([&] { return find("marlowenLoginPage") != nullptr; }, 15s));
        EXPECT_EQ(find("homePage"), nullptr);
        EXPECT_TRUE(test::waitUntil([&] { return navigator->property("depth").toInt() == 1; }, 15s))
            << "no signed-in page stays over the sign-in page";
        EXPECT_TRUE(test::waitUntil([&] { return c.profiles.get().empty(); }, 15s));
        EXPECT_FALSE(test::runTask(app.secrets.read(QString::fromLatin1(kMarlowenTokenKey))).has_value());

        // The settings are written; then the app ends as it does at exit.
        test::runTask(app.prefs->saveConfig(c.settings.configProvider()));
        test::spinFor(500ms);
        for (const Log& line : c.app.logsProvider.get()->items()) {
            EXPECT_FALSE(line.payload.contains(token)) << line.payload.toStdString();
            EXPECT_FALSE(line.payload.contains(QString::fromLatin1(password))) << line.payload.toStdString();
        }
        qunsetenv("VANTREL_MARLOWEN_MIRRORS");
        qunsetenv("VANTREL_TEST_CA_FILE");
    }

    // Neither the token nor the password in the preferences file, the
    // database or any other file of the app's home, nor in the log.
    const QString home = QFileInfo(appPath().databasePath()).absolutePath();
    EXPECT_TRUE(QFile::exists(appPath().sharedPreferencesPath()));
    EXPECT_TRUE(QFile::exists(appPath().databasePath()));
    EXPECT_EQ(filesHolding(home, token.toUtf8()), QStringList());
    EXPECT_EQ(filesHolding(home, password), QStringList());
    const QByteArray log = test::readFile(logFile);
    EXPECT_TRUE(log.contains("[APP]")) << "the log was captured";
    EXPECT_FALSE(log.contains(token.toUtf8()));
    EXPECT_FALSE(log.contains(password));
}

// Signed out, neither the tray's Start nor the start hot key connects: the
// window comes up on the sign-in page instead, and no port opens.
TEST(SignInRoad, SignedOutTheTraysStartAndTheStartHotKeyConnectNothing) {
    timings().silentUpdateDelay = 1h;
    test::ServiceApp app;
    const int mixedPort = unusedSignInPort();
    ASSERT_TRUE(app.start(mixedPort));
    AppContainer& c = globalState().container();
    ASSERT_TRUE(test::waitUntil([&] { return app.find("marlowenLoginPage") != nullptr; }, 20s));
    ASSERT_TRUE(test::waitUntil([] { return tray().menu() != nullptr; }));
    ASSERT_TRUE(test::waitUntil([] { return coreController().isCompleted(); }, 20s)) << "the core could start";

    const auto startItem = []() -> QAction* {
        for (QAction* action : tray().menu()->actions())
            if (action->text() == "Start") return action;
        return nullptr;
    };
    const std::vector<std::pair<const char*, std::function<void()>>> starts = {
        {"the tray's Start", [&] { startItem()->trigger(); }},
        {"the start hot key", [&] { app.root->actions().updateStart(); }},
    };
    for (const auto& [name, start] : starts) {
        test::runTask(window().hide());
        ASSERT_FALSE(app.window->isVisible());
        ASSERT_NE(startItem(), nullptr);
        start();
        EXPECT_TRUE(test::waitUntil([&] { return app.window->isVisible(); })) << name << ": the window shows";
        test::spinFor(300ms);
        EXPECT_FALSE(c.derived.isStartProvider()) << name;
        EXPECT_FALSE(c.app.runTimeProvider().has_value()) << name;
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(mixedPort));
        EXPECT_FALSE(socket.waitForConnected(500)) << name << ": nothing listens";
        EXPECT_NE(app.find("marlowenLoginPage"), nullptr) << name;
    }
}

// What the app says about its running state (TUN refused, the system proxy
// switched on instead) waits while the sign-in page shows, and comes up once
// the home page does.
TEST(SignInRoad, ANoticeAboutTheRunningStateWaitsForTheHomePage) {
    timings().silentUpdateDelay = 1h;
    timings().marlowenConnectTimeout = 3s;
    timings().marlowenReceiveTimeout = 5s;
    test::ServiceApp app;
    ASSERT_TRUE(app.start(unusedSignInPort()));
    ASSERT_TRUE(test::waitUntil([&] { return app.find("marlowenLoginPage") != nullptr; }, 20s));
    const QString text = QStringLiteral("TUN was not authorised, so device-wide traffic cannot be taken over for now.");
    appActions().context().seams.afterSignIn([text] { globalState().showNotifier(text); });
    test::spinFor(300ms);
    EXPECT_NE(ShellBridge::instance().noticeText(), text) << "not over the sign-in page";

    ASSERT_TRUE(app.signInAsDemo());
    EXPECT_TRUE(test::waitUntil([&] { return ShellBridge::instance().noticeText() == text; }, 10s));
}
