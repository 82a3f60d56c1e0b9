/*
 * Starts the app's root object inside the test process and drives its windows, dialogs, links and
 * exits through QML items found by name. AppFixture runs the shell alone and records profile
 * requests, while WiredAppFixture runs it over the core actions with subscriptions served on
 * loopback. Both prepare settings, database and timings first, and startApp then returns once the
 * global state is attached. Much of the work goes on in the event loop, so tests poll with
 * waitUntil instead of checking at once. Timings, environment variables and services are shared by
 * the whole process and have to be put back after use.
 */
#include <gtest/gtest.h>

#include <csignal>

#include <unistd.h>

#include <QClipboard>
#include <QCoroFuture>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QUrl>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTcpServer>

#include "app/app_root.h"
#include "app/main_window.h"
#include "app/start_up_error.h"
#include "common/app_path.h"
#include "common/num_ext.h"
#include "common/timings.h"
#include "core/actions/app_actions.h"
#include "database/database.h"
#include "database/profiles_dao.h"
#include "platform/connectivity.h"
#include "platform/deep_link_server.h"
#include "platform/exit_requests.h"
#include "platform/internet_settings.h"
#include "preferences/preferences.h"
#include "preferences/secret_store.h"
#include "providers/global_state.h"
#include "shell/measure.h"
#include "shell/qml/shell_bridge.h"
#include "shell/shell_actions.h"
#include "shell/system_action.h"
#include "shell/tray.h"
#include "shell/window_ext_manager.h"
#include "shell/window_service.h"
#include "views/support/support_models.h"
#include "views/support/support_services.h"
#include "support/test_support.h"
#include "loopback_servers.h"
#include "quick_items.h"
#include "marlowen/session/auth_state.h"

using namespace vantrel;
using namespace std::chrono_literals;
using vantrel::test::ScriptedHttpServer;
using vantrel::test::findItem;

namespace {

// Signed in with a stored token; the service's mirror is a closed loopback
// port, so nothing leaves the machine and the session stays.
void signInOffline(MemorySecretStore& secrets) {
    test::runTask(secrets.write(QString::fromLatin1(kMarlowenTokenKey), QStringLiteral("shell-test-token")));
    // Port 0 lets the system choose a free port. The probe stops listening when this function
    // returns, so the address then points at a port where connections are refused.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    qputenv("VANTREL_MARLOWEN_MIRRORS", "https://127.0.0.1:" + QByteArray::number(probe.serverPort()));
}

// Stands in for the shell's actions and notes the URL instead of adding a profile. The vector
// belongs to the test, which can read it after the root has taken ownership of this object.
struct RecordingShellActions : ShellActions {
    std::vector<QString>* added;
    explicit RecordingShellActions(std::vector<QString>* added) : added(added) {}
    QCoro::Task<> addProfileFormURL(QString url) override {
        added->push_back(url);
        co_return;
    }
};

struct AppFixture : ::testing::Test {
    MemorySecretStore secrets;
    std::unique_ptr<Preferences> prefs;
    std::unique_ptr<db::Database> database;
    QQmlApplicationEngine engine;
    // Built on the engine, database and preferences above. Members are destroyed in reverse order,
    // so the root goes while those three still exist.
    std::unique_ptr<AppRoot> root;
    std::vector<QString> added;

    void SetUp() override {
        timings().silentUpdateDelay = 1h;  // tests never leave this machine
        setApplicationStyle();
        signInOffline(secrets);
        prefs = std::make_unique<Preferences>(appPath().sharedPreferencesPath(), secrets);
        database = std::make_unique<db::Database>(appPath().databasePath());
        root = std::make_unique<AppRoot>(engine, *database, *prefs);
        // The replacements are put in before start(), so the start already finds them.
        root->setActions(std::make_unique<RecordingShellActions>(&added));
        root->setConnectivity(std::make_unique<ScriptedConnectivity>());
        root->setWithCoreActions(false);  // the shell alone; the process tests run the whole app
    }

    void TearDown() override {
        // Timings and environment outlive a fixture. Without this reset the next test in the
        // process would inherit the shortened or lengthened waits and the closed mirror.
        timings() = Timings{};
        qunsetenv("VANTREL_MARLOWEN_MIRRORS");
    }

    // Uses EXPECT because a function that returns a value cannot contain ASSERT. After a failure
    // the caller goes on, possibly with a null window.
    QQuickWindow* startApp() {
        test::runTask(root->start(10));
        auto* w = qobject_cast<QQuickWindow*>(window().qwindow());
        EXPECT_NE(w, nullptr);
        // The core and the first requests wait for the first frame, which a busy machine draws late.
        EXPECT_TRUE(test::waitUntil([&] { return globalState().isAttached(); }, std::chrono::seconds(15)));
        return w;
    }
    // Gives null while no item has the name, so callers can poll it until a view appears or has
    // gone. The window itself must already exist.
    QQuickItem* find(const char* name) {
        return findItem(qobject_cast<QQuickWindow*>(window().qwindow())->contentItem(), name);
    }
};

// The whole app in this process: the shell over the real actions and the
// stand-in core, with subscriptions served on loopback.
struct WiredAppFixture : ::testing::Test {
    MemorySecretStore secrets;
    std::unique_ptr<Preferences> prefs;
    std::unique_ptr<db::Database> database;
    QQmlApplicationEngine engine;
    std::unique_ptr<AppRoot> root;
    ScriptedHttpServer server;

    void SetUp() override {
        timings().silentUpdateDelay = 1h;
        // Short enough for a debounced save to land during a test. Tests that need a save to stay
        // pending raise it again after the start.
        timings().debounceDefault = 100ms;
        setApplicationStyle();
        signInOffline(secrets);
        prefs = std::make_unique<Preferences>(appPath().sharedPreferencesPath(), secrets);
        // Stored settings: not a first start, and no update check off this machine.
        Config config;
        config.appSettingProps.autoCheckUpdate = false;
        // Saved before the root is built, so that the start reads these settings and not the
        // defaults.
        EXPECT_TRUE(test::runTask(prefs->saveConfig(config)));
        prefs->setVersion();
        database = std::make_unique<db::Database>(appPath().databasePath());
        root = std::make_unique<AppRoot>(engine, *database, *prefs);
        root->setConnectivity(std::make_unique<ScriptedConnectivity>());
        ScriptedHttpServer::Reply reply;
        // A small but complete configuration: one proxy, one group that selects it, and one rule
        // that sends everything to the group.
        reply.body = "proxies:\n  - {name: a, type: http, server: 127.0.0.1, port: 1}\n"
                     "proxy-groups:\n  - {name: Proxy, type: select, proxies: [a]}\n"
                     "rules:\n  - MATCH,Proxy\n";
        server.on("/sub", reply);
    }

    void TearDown() override {
        timings() = Timings{};
        qunsetenv("VANTREL_MARLOWEN_MIRRORS");
    }

    // A failed ASSERT leaves this helper only. The test that called it runs on.
    void startApp() {
        test::runTask(root->start(10));
        ASSERT_TRUE(test::waitUntil([&] { return globalState().isAttached(); }, 20s));
    }
    QQuickItem* find(const char* name) {
        return findItem(qobject_cast<QQuickWindow*>(window().qwindow())->contentItem(), name);
    }
    // Returns a copy, so a result kept in a variable does not follow later changes. Call it again
    // inside a wait.
    std::vector<Profile> profiles() { return globalState().container().profiles.get(); }
};

}  // namespace

TEST_F(AppFixture, OpensAtItsDefaultSizeOnAFreshHomeAndHidesOnClose) {
    // A system proxy left behind by a killed run.
    InternetSettingsStore().write({{"ProxyEnable", quint32(1)}, {"ProxyServer", QStringLiteral("127.0.0.1:7890")}});

    QQuickWindow* w = startApp();
    ASSERT_TRUE(test::waitUntil([&] { return w->isVisible(); }));
    EXPECT_EQ(w->size(), QSize(1040, 760));
    EXPECT_EQ(w->minimumSize(), QSize(900, 660));
    EXPECT_TRUE(w->flags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(test::waitUntil([] { return tray().currentIconPath() == "assets/images/icon/status_1.ico"; }));
    EXPECT_TRUE(test::waitUntil([] {
        return InternetSettingsStore().value("ProxyEnable") == InternetSettingsStore::Value(quint32(0));
    })) << "the stale system proxy is cleared at start";

    // The title bar sits above the content, which starts 40 px down.
    auto* header = find("windowHeader");
    auto* content = find("content");
    ASSERT_NE(header, nullptr);
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(header->height(), 40);
    // 40 is also the height of the header, so the two meet without a gap or an overlap.
    EXPECT_EQ(content->mapToScene(QPointF(0, 0)).y(), 40);
    EXPECT_TRUE(test::waitUntil([&] { return find("homePage") != nullptr; })) << "the stored sign-in opens on home";
    globalState().showNotifier("A notice for the screenshot");
    test::spinFor(400ms);
    // For a person to look at: the window as drawn.
    if (const QString dir = qEnvironmentVariable("VANTREL_SCREENSHOT_DIR"); !dir.isEmpty())
        w->grabWindow().save(dir + "/app_window.png");

    // minimizeOnExit is on by default: closing hides to the tray and keeps the settings.
    w->close();
    ASSERT_TRUE(test::waitUntil([&] { return !w->isVisible(); }));
    // The fixture stores no settings itself, so what is found here was written by the running app.
    EXPECT_TRUE(prefs->getConfigMap().has_value());
}

TEST_F(AppFixture, TheThemeSettingsReachTheLayoutScaleTheWindowFontAndTheScheme) {
    QQuickWindow* w = startApp();
    auto& theme = globalState().container().settings.themeSettingProvider;
    // The update works on a copy and returns it, and the provider then passes the new value on.
    // The checks below follow without a wait, so scale and colours have to change within this
    // call.
    theme.update([](ThemeProps t) {
        t.textScale = TextScale{true, 1.4};
        t.themeMode = ThemeMode::dark;
        return t;
    });
    EXPECT_DOUBLE_EQ(textScale(), 1.4);
    // Layout grows half as fast as text: 1.4 adds 40 % to the text but 20 % here, so 80 becomes
    // 96.
    EXPECT_DOUBLE_EQ(ap(80), 96) << "card heights and paddings grow with the text";
    auto* measure = qobject_cast<Measure*>(ShellBridge::instance().measure());
    ASSERT_NE(measure, nullptr);
    EXPECT_DOUBLE_EQ(measure->textScale(), 1.4);
    EXPECT_EQ(w->property("font").value<QFont>(), measure->font("bodyMedium")) << "the window draws what is measured";

    // The engine's own instance of the singleton, the one the window's QML uses. The two lambdas
    // below read it afresh at each call, so they follow later theme changes.
    QObject* scheme = engine.singletonInstance<QObject*>(qmlTypeId("Vantrel.Widgets", 1, 0, "Scheme"));
    ASSERT_NE(scheme, nullptr);
    const auto surface = [&] { return scheme->property("surface").value<QColor>(); };
    const auto container = [&] { return scheme->property("surfaceContainer").value<QColor>(); };
    // The title bar looks like the accent at 38/255 over the window's surface, in every scheme.
    QQuickItem* header = find("windowHeader");
    ASSERT_NE(header, nullptr);
    const auto expectTheTitleBarsLook = [&](const char* scheme) {
        // Material.accentColor is an attached property and depends on the item, so it is evaluated
        // as an expression in the header's own context.
        QQmlExpression accentOf(qmlContext(header), header, QStringLiteral("Material.accentColor"));
        const QColor accent = accentOf.evaluate().value<QColor>();
        const QColor below = w->color();
        // The point 20, 20 lies inside the title bar, which is 40 px high.
        const QColor drawn = w->grabWindow().pixelColor(20, 20);
        // Plain alpha blending at 38 of 255. An accent channel of 255 over a surface of 0 gives
        // 38, and 0 over 255 gives 217. The tolerance of 2 below takes up rounding.
        const auto over = [](int top, int under) { return (top * 38 + under * (255 - 38)) / 255.0; };
        EXPECT_NEAR(drawn.red(), over(accent.red(), below.red()), 2) << scheme;
        EXPECT_NEAR(drawn.green(), over(accent.green(), below.green()), 2) << scheme;
        EXPECT_NEAR(drawn.blue(), over(accent.blue(), below.blue()), 2) << scheme;
    };
    const QColor darkSurface = surface();
    const QColor darkContainer = container();
    // Were the ordinary dark surface already black, the pure black check further down would prove
    // nothing.
    EXPECT_NE(darkSurface, QColor(Qt::black));
    expectTheTitleBarsLook("dark");
    theme.update([](ThemeProps t) {
        t.pureBlack = true;
        return t;
    });
    EXPECT_EQ(surface(), QColor(Qt::black));
    EXPECT_LT(container().lightnessF(), darkContainer.lightnessF());
    expectTheTitleBarsLook("pure black");
    // pureBlack is still set here, so the check shows that it has no effect on the light scheme.
    theme.update([](ThemeProps t) {
        t.themeMode = ThemeMode::light;
        return t;
    });
    EXPECT_GT(surface().lightnessF(), 0.9) << "the light scheme never turns black";
    expectTheTitleBarsLook("light");
}

TEST_F(AppFixture, ALinkAsksFirstAndAddsTheProfileOnlyOnConfirm) {
    startApp();
    // Three links arrive before any is answered, and each gets its own dialog in the order of
    // arrival: two that ask, and one that refuses.
    deepLinkServer().addLink("clash://install-config?url=https%3A%2F%2Fsub.example%2Fa");
    deepLinkServer().addLink("clash://install-config?url=https%3A%2F%2Fsub.example%2Fb");
    deepLinkServer().addLink("clash://install-config?url=file%3A%2F%2F%2Fetc%2Fpasswd");
    ASSERT_TRUE(test::waitUntil([] { return ShellBridge::instance().dialogs().size() == 3; }));
    // A copy of the list, so the ids stay usable after dialogs have been closed.
    const auto dialogs = ShellBridge::instance().dialogs();
    EXPECT_EQ(dialogs[0].toMap()["properties"].toMap()["url"], "https://sub.example/a");
    ASSERT_TRUE(test::waitUntil([&] { return find("addProfileDialog") != nullptr; })) << "the dialog is drawn";

    // The file link is refused in words, with one button.
    const QVariantMap refused = dialogs[2].toMap();
    EXPECT_FALSE(refused["custom"].toBool());
    EXPECT_EQ(refused["title"], "Add Profile");
    EXPECT_EQ(refused["text"], "Only http and https links can be added as profiles, not \"file\" links.");
    EXPECT_FALSE(refused["cancelable"].toBool());
    // Confirming the refusal must not add anything either, which the final comparison covers.
    ShellBridge::instance().closeDialog(refused["id"].toString(), true);

    // The second dialog is confirmed and the first declined, in that order. The answer therefore
    // has to follow the dialog's id and not its place in the list.
    ShellBridge::instance().closeDialog(dialogs[1].toMap()["id"].toString(), true);
    ShellBridge::instance().closeDialog(dialogs[0].toMap()["id"].toString(), false);
    ASSERT_TRUE(test::waitUntil([&] { return !added.empty(); }));
    // Leaves time for a wrong second entry to turn up before the list is compared.
    test::spinFor(50ms);
    EXPECT_EQ(added, std::vector<QString>{"https://sub.example/b"});
}

TEST_F(AppFixture, NoticesShowOneAtATimeAboveEverything) {
    startApp();
    globalState().showNotifier("first notice");
    globalState().showNotifier("second notice");
    ASSERT_TRUE(test::waitUntil([&] {
        auto* text = find("noticeText");
        // The item may not exist at the first polls, hence the null check before its properties
        // are read.
        return text && text->property("text").toString() == "first notice" && text->isVisible();
    }));
    // Taking away the notice on show lets the waiting one through, without sitting out its display
    // time.
    ShellBridge::instance().cancelNotice(ShellBridge::instance().noticeId());
    ASSERT_TRUE(test::waitUntil([&] { return find("noticeText")->property("text").toString() == "second notice"; }));
}

TEST_F(AppFixture, TheUpdateChecksRequestOpensTheInstallerSheetInTheWindow) {
    startApp();
    ASSERT_EQ(find("winUpdateSheet"), nullptr);
    // Names under .invalid never resolve, so the sheet can be opened without reaching a server.
    UpdateSheetRequests::instance().open(QStringLiteral("https://example.invalid/setup.exe"), QStringLiteral("9.9.9"));
    ASSERT_TRUE(test::waitUntil([&] { return find("winUpdateSheet") != nullptr; }));
    EXPECT_EQ(find("winUpdateSheet")->property("version").toString(), "9.9.9");
}

TEST_F(AppFixture, TheExitEndsTheEventLoopEvenWhenTheCoreNeverAnswers) {
    // Its destroyCore waits on a promise that nobody fulfils, so an exit that depended on the
    // core's answer would hang. The promise is shared so that the test can keep it alive after the
    // actions object is gone.
    struct SilentCore : ShellActions {
        std::shared_ptr<QPromise<void>> never = std::make_shared<QPromise<void>>();
        QCoro::Task<> destroyCore() override {
            QFuture<void> f = never->future();
            co_await f;
        }
    };
    // The root takes ownership in the next line. This pointer is kept to reach the promise at the
    // end of the test.
    auto* silent = new SilentCore;
    root->setActions(std::unique_ptr<ShellActions>(silent));
    timings().exitFallback = 300ms;
    startApp();
    // The tray has to exist before the exit, or its absence afterwards would say nothing.
    ASSERT_TRUE(test::waitUntil([] { return tray().icon() != nullptr; }));
    QElapsedTimer clock;
    clock.start();
    // The exit begins here and goes on inside exec() below. Its wait for the core is cut off after
    // the 300 ms set above, well within the 2000 ms allowed.
    auto exiting = root->systemAction().handleExit();
    const int code = QCoreApplication::exec();  // ends when the exit ends the loop
    EXPECT_EQ(code, 0);
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_EQ(tray().icon(), nullptr);
    static std::vector<std::shared_ptr<QPromise<void>>> silentForever;  // never answers, never resumes the exit
    // A QPromise that is destroyed unfinished cancels its future, and that would wake the
    // coroutine still waiting on it. The static list holds the promise until the process ends.
    silentForever.push_back(silent->never);
}

TEST(StartUpFailure, ShowsTheErrorScreenWithTheErrorAndItsStack) {
    setApplicationStyle();
    // No AppRoot takes part in this test, so style and plugins are set up by hand before the QML
    // is loaded.
    registerPlugins();
    QQmlApplicationEngine engine;
    const StartUpError error = describeStartUpError(std::make_exception_ptr(AppError("the window could not be set up")));
    EXPECT_FALSE(error.brokenDatabase);
    ASSERT_TRUE(showInitErrorScreen(engine, error));
    auto* screen = qobject_cast<QQuickWindow*>(engine.rootObjects().constLast());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->objectName(), "initErrorScreen");
    ASSERT_TRUE(test::waitUntil([&] { return screen->isExposed(); }));
    auto* title = screen->findChild<QObject*>("errorTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->property("text"), "Init Failed");
    EXPECT_EQ(screen->findChild<QObject*>("errorDetailsLabel")->property("text"), "Error Details:");
    EXPECT_EQ(screen->findChild<QObject*>("stackTraceLabel")->property("text"), "Stack Trace:");
    EXPECT_EQ(screen->findChild<QObject*>("errorText")->property("text").toString(), error.error);
    // The text may begin with more than the message, such as a type, so only its end is compared.
    EXPECT_TRUE(error.error.endsWith("the window could not be set up"));
    EXPECT_FALSE(error.stackTrace.isEmpty());
    EXPECT_FALSE(screen->findChild<QQuickItem*>("moveAside")->isVisible()) << "nothing to move";
    test::spinFor(300ms);
    if (const QString dir = qEnvironmentVariable("VANTREL_SCREENSHOT_DIR"); !dir.isEmpty())
        screen->grabWindow().save(dir + "/init_error.png");

    QElapsedTimer clock;
    clock.start();
    // Emits the button's signal directly. The handler runs before this call returns, so the
    // clipboard can be read in the next statement.
    QMetaObject::invokeMethod(screen->findChild<QObject*>("copyDetails"), "clicked");
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              "=== ERROR ===\n" + error.error + "\n\n=== STACK TRACE ===\n" + error.stackTrace);
    auto* snack = screen->findChild<QObject*>("snackBar");
    EXPECT_TRUE(test::waitUntil([&] { return snack->property("visible").toBool(); }));
    // Its 2 s are wall-clock time, however late the frames come on a busy machine.
    EXPECT_TRUE(test::waitUntil([&] { return !snack->property("visible").toBool(); }, 4s)) << "gone after 2 s";
    // The clock was started before the click, so it covers the whole time on show. 2000 ms less 5
    // % is 1900.
    EXPECT_GE(clock.elapsed(), 1900) << "not cut short";  // a coarse timer may end 5 % early
}

// A database that fails every start: the screen says so in plain words, keeps
// the details behind Copy, and moving the file aside starts the app.
TEST(StartUpFailure, ABrokenDatabaseCanBeMovedAsideAndTheAppStarts) {
    timings().silentUpdateDelay = 1h;
    setApplicationStyle();
    registerPlugins();
    const QByteArray broken = "not a database, only text\n";
    // The broken file must be in place before the start, which then fails on it.
    test::writeFile(appPath().databasePath(), broken);
    MemorySecretStore secrets;
    Preferences prefs(appPath().sharedPreferencesPath(), secrets);
    db::Database database(appPath().databasePath());
    QQmlApplicationEngine engine;
    AppRoot root(engine, database, prefs);
    root.setConnectivity(std::make_unique<ScriptedConnectivity>());
    root.setWithCoreActions(false);
    AppRoot* started = &root;
    // The start is passed as a function, not as a running task, so that it can be called again
    // once the file has been moved aside. The first call fails and brings up the error screen.
    auto running = runStartUp([started] { return started->start(10); }, engine, database);

    QQuickWindow* screen = nullptr;
    // The screen is searched for by name among the engine's roots, and isExposed makes the wait
    // last until it is really on display.
    ASSERT_TRUE(test::waitUntil([&] {
        for (QObject* object : engine.rootObjects())
            if (object->objectName() == "initErrorScreen") screen = qobject_cast<QQuickWindow*>(object);
        return screen && screen->isExposed();
    }));
    const auto item = [&](const char* name) { return findItem(screen->contentItem(), name); };
    EXPECT_EQ(item("headline")->property("text"), "The app's database cannot be used");
    EXPECT_TRUE(item("explanation")->isVisible());
    EXPECT_TRUE(item("explanation")->property("text").toString().contains("empty database"));
    EXPECT_FALSE(item("errorText")->isVisible()) << "no type names or stack on this screen";
    EXPECT_FALSE(item("stackTrace")->isVisible());
    // Glyphs of the icon font, not their names or a missing glyph.
    for (const char* icon : {"errorIcon", "copyIcon"}) {
        QQuickItem* glyph = item(icon);
        EXPECT_TRUE(test::waitUntil([&] {
            // A glyph is about as wide as its font size, while an icon name drawn as letters is
            // several times wider. At size 24, for example, up to 36 px pass.
            return glyph->property("contentWidth").toReal() <= glyph->property("size").toReal() * 1.5;
        })) << icon << " is drawn as " << glyph->property("contentWidth").toReal() << " px of text";
    }
    test::spinFor(300ms);
    // The icon stands beside the headline's first line, not below or above it.
    QQuickItem* headline = item("headline");
    const QPointF iconAt = item("errorIcon")->mapToScene({0, 0});
    const QPointF headlineAt = headline->mapToScene({0, 0});
    // The height of one line, whatever the wrapping: 56 px over 2 lines gives 28, so the middle of
    // the first line is 14 px below the top of the text. The icon's middle is compared with that
    // point, give or take 3 px.
    const qreal firstLine = headline->property("contentHeight").toReal() / headline->property("lineCount").toInt();
    EXPECT_LT(iconAt.x(), headlineAt.x());
    EXPECT_NEAR(iconAt.y() + item("errorIcon")->height() / 2,
                headlineAt.y() + headline->property("topPadding").toReal() + firstLine / 2, 3);
    if (const QString dir = qEnvironmentVariable("VANTREL_SCREENSHOT_DIR"); !dir.isEmpty())
        screen->grabWindow().save(dir + "/init_error_database.png");

    QMetaObject::invokeMethod(item("copyDetails"), "clicked");
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith("=== ERROR ===\n"));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains("=== STACK TRACE ===\n"));

    // Moves the file and starts the app again in the same process, with the same root, engine and
    // database object.
    QMetaObject::invokeMethod(item("moveAside"), "clicked");
    ASSERT_TRUE(test::waitUntil([] { return globalState().isAttached(); }, 20s)) << "the app started";
    auto* main = qobject_cast<QQuickWindow*>(window().qwindow());
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->objectName(), "mainWindow");
    EXPECT_TRUE(test::waitUntil([&] { return main->isVisible(); }));
    // Polled, because the error screen may still be there for a moment after the main window has
    // appeared.
    EXPECT_TRUE(test::waitUntil([&] {
        const QList<QObject*> roots = engine.rootObjects();
        return std::none_of(roots.begin(), roots.end(), [](QObject* o) { return o->objectName() == "initErrorScreen"; });
    })) << "the error screen is gone";
    const QDir home(appPath().homeDirPath());
    // The file is renamed, not deleted. Its new name carries a varying part, so it is found by
    // pattern and then compared byte for byte with what was written.
    const QStringList kept = home.entryList({"database.broken-*.sqlite"});
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(test::readFile(home.filePath(kept[0])), broken);
    // The same Database object that failed before now answers a query, so it has opened the new
    // file.
    EXPECT_EQ(test::runTask(database.profilesDao().query().get()).size(), 0u) << "an empty database in its place";
}

TEST_F(AppFixture, TheTitleBarMaximisesRestoresAndPins) {
    QQuickWindow* w = startApp();
    ASSERT_TRUE(test::waitUntil([&] { return w->isVisible(); }));
    auto* maximize = find("maximizeButton");
    auto* pin = find("pinButton");
    ASSERT_NE(maximize, nullptr);
    ASSERT_NE(pin, nullptr);

    QMetaObject::invokeMethod(maximize, "clicked");
    EXPECT_TRUE(window().isMaximized());
    EXPECT_EQ(windowExtManager().lastCornerPreference(), false) << "square corners while maximised";
    // This icon names what the next click does, so it reads "restore" while the window is
    // maximised. The pin's icon below shows the present state instead: "pin" while the window is
    // pinned.
    EXPECT_EQ(maximize->property("iconName"), "restore");
    QMetaObject::invokeMethod(maximize, "clicked");
    EXPECT_FALSE(window().isMaximized());
    EXPECT_EQ(windowExtManager().lastCornerPreference(), true);
    EXPECT_EQ(maximize->property("iconName"), "maximize");

    QMetaObject::invokeMethod(pin, "clicked");
    EXPECT_TRUE(window().isAlwaysOnTop());
    EXPECT_EQ(pin->property("iconName"), "pin");
    QMetaObject::invokeMethod(pin, "clicked");
    EXPECT_FALSE(window().isAlwaysOnTop());
    EXPECT_EQ(pin->property("iconName"), "pin_outlined");

    // The close button, like a close request, hides to the tray by default.
    QMetaObject::invokeMethod(find("closeButton"), "clicked");
    // Hiding is awaited, while the toggles above are checked straight after their clicks.
    EXPECT_TRUE(test::waitUntil([&] { return !w->isVisible(); }));
}

TEST_F(WiredAppFixture, AConfirmedLinkClosesWhatIsOpenAndShowsTheNewProfileOnTheProfilesPage) {
    startApp();
    ASSERT_TRUE(test::waitUntil([&] { return find("homePage") != nullptr; }));
    // A page and a sheet open above the home.
    QQuickItem* navigator = find("navigator");
    ASSERT_NE(navigator, nullptr);
    QQmlComponent page(&engine);
    // A page with nothing but a name is enough here. It is compiled from the text at once, so it
    // can be pushed in the next lines.
    page.setData("import QtQuick\nItem { objectName: \"openPage\" }", QUrl());
    QJSValue stack = engine.toScriptValue<QObject*>(navigator);
    // pushPage is a function written in QML, so it is called through the script engine with the
    // navigator as its "this".
    stack.property("pushPage").callWithInstance(stack, {engine.toScriptValue<QObject*>(&page)});
    QQmlComponent sheet(&engine);
    // The sheet brings its own close function, which destroys it. That is why find gives null for
    // it once it has been closed.
    sheet.setData("import QtQuick\nItem { objectName: \"openSheet\"; function close(result) { destroy() } }", QUrl());
    stack.property("showSheet").callWithInstance(stack, {engine.toScriptValue<QObject*>(&sheet)});
    // The depth counts the home and the pushed page. The sheet is not part of it.
    ASSERT_EQ(navigator->property("depth").toInt(), 2);
    ASSERT_NE(find("openSheet"), nullptr);

    const QString url = server.url("/sub");
    // The URL is percent-encoded so that its own colon and slashes stay inside the one query
    // value.
    deepLinkServer().addLink("clash://install-config?url=" + QString::fromLatin1(QUrl::toPercentEncoding(url)));
    ASSERT_TRUE(test::waitUntil([] { return ShellBridge::instance().dialogs().size() == 1; }));
    ShellBridge::instance().closeDialog(ShellBridge::instance().dialogs()[0].toMap()["id"].toString(), true);

    ASSERT_TRUE(test::waitUntil([&] { return profiles().size() == 1; }, 10s));
    const Profile added = profiles()[0];
    EXPECT_EQ(added.url, url);
    EXPECT_TRUE(QFile::exists(appPath().getProfilePath(QString::number(added.id))));
    EXPECT_EQ(globalState().container().settings.currentProfileIdProvider(), added.id);
    // What was open is closed, and the profiles page shows the new profile, named in a notice.
    EXPECT_TRUE(test::waitUntil([&] { return navigator->property("depth").toInt() == 1; }));
    EXPECT_TRUE(test::waitUntil([&] { return find("openSheet") == nullptr; }));
    EXPECT_EQ(globalState().container().app.currentPageLabelProvider(), PageLabel::profiles);
    // Kept in a variable because the waits below use constData(), which is valid only as long as
    // the array lives.
    const QByteArray cardName = "profileItem_" + QByteArray::number(added.id);
    ASSERT_TRUE(test::waitUntil([&] { return find(cardName.constData()) != nullptr; }));
    QQuickItem* shownPage = find("page_profiles");
    ASSERT_NE(shownPage, nullptr);
    EXPECT_TRUE(shownPage->isVisible());
    // Being visible is not enough: the card must belong to this page and not to another view that
    // lists profiles.
    EXPECT_TRUE(shownPage->isAncestorOf(find(cardName.constData())));
    EXPECT_TRUE(test::waitUntil([&] {
        return ShellBridge::instance().noticeText() == QStringLiteral("Profile \"%1\" added").arg(added.realLabel());
    }));
    // The new current profile is in the settings file once the save's wait is over.
    EXPECT_TRUE(test::waitUntil([&] {
        const auto stored = prefs->getConfigMap();
        // A missing key reads as null, which never equals an id, so the wait goes on until the new
        // id has been written.
        return stored && stored->value("currentProfileId", Json()) == Json(added.id);
    }));
}

TEST_F(WiredAppFixture, AnImportShowsItsProgressWithACancelAndItsFailureInOneButtonMessage) {
    ScriptedHttpServer::Reply trickle;
    trickle.body = QByteArray(100000, '#');
    // A pause between pieces makes the 100000 bytes arrive slowly enough to look at the progress
    // and to cancel.
    trickle.trickle = 5ms;
    server.on("/trickle", trickle);
    server.on("/gone", {404, "expired"});
    startApp();
    auto* w = qobject_cast<QQuickWindow*>(window().qwindow());
    ASSERT_TRUE(test::waitUntil([&] { return w->isVisible(); }));
    const QString shots = qEnvironmentVariable("VANTREL_SCREENSHOT_DIR");
    // Waits for exactly one open dialog, so the previous one must be closed before the next use.
    // The ASSERT in it ends the lambda, not the test.
    const auto confirmLink = [](const QString& url) {
        deepLinkServer().addLink("clash://install-config?url=" + QString::fromLatin1(QUrl::toPercentEncoding(url)));
        ASSERT_TRUE(test::waitUntil([] { return ShellBridge::instance().dialogs().size() == 1; }));
        ShellBridge::instance().closeDialog(ShellBridge::instance().dialogs()[0].toMap()["id"].toString(), true);
    };

    // A download under way shows how much has come, and its cancel ends it quietly.
    confirmLink(server.url("/trickle?token=secret"));
    QQuickItem* progressText = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        // Assigned to the outer variable so that the failure message can print what was last on
        // show.
        progressText = find("progressText");
        const QString shown = progressText ? progressText->property("text").toString() : QString();
        // The space before the 0 matters: "10 B received" is progress and must not be taken for "0
        // B received".
        return shown.endsWith(" B received") && !shown.endsWith(" 0 B received");
    })) << (progressText ? progressText->property("text").toString().toStdString() : "no progress dialog");
    EXPECT_EQ(find("downloadProgressDialog")->property("title"), "Add Profile");
    test::spinFor(300ms);
    if (!shots.isEmpty()) w->grabWindow().save(shots + "/add_profile_progress.png");
    QMetaObject::invokeMethod(find("dialogCancel"), "clicked");
    ASSERT_TRUE(test::waitUntil([] { return ShellBridge::instance().dialogs().isEmpty(); }));
    // An error dialog caused by the cancel would come a little later, so the list is looked at
    // once more after a pause.
    test::spinFor(200ms);
    EXPECT_TRUE(ShellBridge::instance().dialogs().isEmpty()) << "no error follows a cancel";
    // The cancelled download must not leave a half-made profile behind.
    EXPECT_TRUE(profiles().empty());

    // An expired subscription says so, in a message with one button.
    confirmLink(server.url("/gone?token=secret"));
    QQuickItem* text = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        text = find("dialogText");
        return text != nullptr;
    }, 10s));
    // The message gives the status but not the address, which here carries a token.
    EXPECT_EQ(text->property("text").toString(),
              "Network is unstable. Check your connection and try again.\nThe server answered with HTTP status 404.");
    EXPECT_FALSE(find("dialogCancel")->isVisible());
    test::spinFor(300ms);
    if (!shots.isEmpty()) w->grabWindow().save(shots + "/add_profile_error.png");
    QMetaObject::invokeMethod(find("dialogConfirm"), "clicked");
    ASSERT_TRUE(test::waitUntil([] { return ShellBridge::instance().dialogs().isEmpty(); }));
    EXPECT_TRUE(profiles().empty());
}

TEST_F(WiredAppFixture, SavingANewUrlShowsItsProgressOverTheFormAndAFailureThatStaysWithTheTypedText) {
    ScriptedHttpServer::Reply trickle;
    trickle.body = QByteArray(100000, '#');
    trickle.trickle = 5ms;
    server.on("/slow", trickle);
    server.on("/gone", {404, "expired"});
    const Profile mine = Profile::normal(server.url("/sub"), "Mine");
    db::Batch batch;
    // Stored before the start, so the app loads the profile in the ordinary way and the edit page
    // can find it by its id.
    database->profilesDao().putAllWithBatch(batch, {db::toCompanion(mine, 0)});
    test::runTask(database->commit(std::move(batch)));
    startApp();
    auto* w = qobject_cast<QQuickWindow*>(window().qwindow());
    ASSERT_TRUE(test::waitUntil([&] { return w->isVisible() && find("homePage") != nullptr; }));
    QQmlComponent edit(&engine, QUrl(QStringLiteral("qrc:/Vantrel/Profiles/EditProfileView.qml")));
    ASSERT_TRUE(edit.isReady()) << edit.errorString().toStdString();
    QJSValue stack = engine.toScriptValue<QObject*>(find("navigator"));
    // The second argument holds the page's starting properties, with the profile's id as text.
    stack.property("pushPage").callWithInstance(
        stack, {engine.toScriptValue<QObject*>(&edit), engine.toScriptValue(QVariantMap{{"profileId", QString::number(mine.id)}})});
    ASSERT_TRUE(test::waitUntil([&] { return find("editProfileView") != nullptr; }));
    // The object behind the input fields. Setting its url has the effect of typing a new one, and
    // reading it later shows what the form still holds.
    QObject* form = find("editProfileView")->property("form").value<QObject*>();
    ASSERT_NE(form, nullptr);
    const QString shots = qEnvironmentVariable("VANTREL_SCREENSHOT_DIR");
    globalState().container().settings.themeSettingProvider.update([](ThemeProps t) {
        t.themeMode = ThemeMode::light;  // the pictures' first two; the last is dark
        return t;
    });

    // A slow server: the progress shows over the form, whose save waits, and Cancel leaves the form as typed.
    const QString slow = server.url("/slow");
    form->setProperty("url", slow);
    QMetaObject::invokeMethod(find("editSave"), "clicked");
    ASSERT_TRUE(test::waitUntil([&] {
        QQuickItem* text = find("progressText");
        return text && text->property("text").toString().endsWith(" B received") &&
               !text->property("text").toString().endsWith(" 0 B received");
    }));
    EXPECT_EQ(find("downloadProgressDialog")->property("title"), "Edit");
    // The disabled button keeps a second save from starting while the first is under way.
    EXPECT_FALSE(find("editSave")->isEnabled());
    test::spinFor(300ms);
    if (!shots.isEmpty()) w->grabWindow().save(shots + "/profile_edit_saving.png");
    QMetaObject::invokeMethod(find("dialogCancel"), "clicked");
    ASSERT_TRUE(test::waitUntil([] { return ShellBridge::instance().dialogs().isEmpty(); }));
    // The save ends some time after the dialog has closed, so the button's return is awaited.
    ASSERT_TRUE(test::waitUntil([&] { return find("editSave")->isEnabled(); }));
    EXPECT_NE(find("editProfileView"), nullptr);
    EXPECT_EQ(form->property("url"), slow);

    // A failure is a message that stays until it is read; the form keeps the typed URL to mend.
    const QString gone = server.url("/gone");
    form->setProperty("url", gone);
    QMetaObject::invokeMethod(find("editSave"), "clicked");
    ASSERT_TRUE(test::waitUntil([&] { return find("dialogText") != nullptr; }, 10s));
    EXPECT_EQ(find("dialogText")->property("text").toString(),
              "Network is unstable. Check your connection and try again.\nThe server answered with HTTP status 404.");
    test::spinFor(300ms);
    if (!shots.isEmpty()) w->grabWindow().save(shots + "/profile_edit_failed.png");
    // Changes scale and theme while the message is open. The dialog has to live through the new
    // layout, which the check after the pause confirms.
    globalState().container().settings.themeSettingProvider.update([](ThemeProps t) {
        t.textScale = TextScale{true, 1.4};
        t.themeMode = ThemeMode::dark;
        return t;
    });
    test::spinFor(500ms);
    ASSERT_NE(find("dialogText"), nullptr) << "still there to be read";
    if (!shots.isEmpty()) w->grabWindow().save(shots + "/profile_edit_failed_dark_scale_1.4.png");
    QMetaObject::invokeMethod(find("dialogConfirm"), "clicked");
    ASSERT_TRUE(test::waitUntil([] { return ShellBridge::instance().dialogs().isEmpty(); }));
    EXPECT_NE(find("editProfileView"), nullptr);
    EXPECT_EQ(form->property("url"), gone);
    // There is still one profile and it has the old URL, so neither the cancelled nor the failed
    // save reached the list.
    ASSERT_EQ(profiles().size(), 1u);
    EXPECT_EQ(profiles()[0].url, mine.url) << "the stored profile keeps its working URL";
    // The form is still open as the app ends here: closing it after the actions went must not reach them.
}

TEST_F(WiredAppFixture, TheUpdateFailuresShowInOneListWithOneButton) {
    startApp();
    auto* w = qobject_cast<QQuickWindow*>(window().qwindow());
    ASSERT_TRUE(test::waitUntil([&] { return w->isVisible(); }));
    std::vector<UpdatingMessage> failures;
    // Six entries of two lines each are more than the 200 px of the list can hold, which the
    // height checks below rely on.
    for (int i = 1; i <= 6; ++i)
        failures.push_back({QStringLiteral("Profile %1").arg(i),
                            QStringLiteral("Connection timed out. Please try again later.\nNo data arrived for 30 s.")});
    failures[1].label = "<b>not bold</b>";  // outside text, shown as it is
    // The returned task ends when the dialog is answered. It is kept here and awaited after the
    // click.
    auto answering = globalState().showAllUpdatingMessagesDialog(failures);

    QQuickItem* list = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        list = find("updatingMessagesList");
        return list && list->property("count").toInt() == 6;
    }));
    EXPECT_EQ(find("updatingMessagesDialog")->property("title"), "tip");
    EXPECT_LE(list->height(), 200) << "the list scrolls beyond 200";
    EXPECT_GT(list->property("contentHeight").toDouble(), 200);
    QQuickItem* label = find("updatingMessageLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->property("text"), "Profile 1");
    // Plain text makes markup in a label appear as typed. The second label, with its b tags, would
    // otherwise be drawn in bold.
    EXPECT_EQ(label->property("textFormat").toInt(), int(Qt::PlainText));
    test::spinFor(300ms);
    if (const QString shots = qEnvironmentVariable("VANTREL_SCREENSHOT_DIR"); !shots.isEmpty())
        w->grabWindow().save(shots + "/updating_messages.png");

    QMetaObject::invokeMethod(find("dialogConfirm"), "clicked");
    // The value true stands for the confirm button.
    EXPECT_EQ(test::runTask(std::move(answering)), true);
    EXPECT_TRUE(ShellBridge::instance().dialogs().isEmpty());
}

TEST_F(WiredAppFixture, DueProfilesAreUpdatedAtStartAndAgainByTheTimer) {
    // Shortened before the start, so that the timer's pass comes within the waiting time of the
    // second check.
    timings().autoUpdateProfilesInterval = 300ms;
    Profile due = Profile::normal(server.url("/sub"), "due");
    due.autoUpdateDuration = std::chrono::seconds(0);  // due again on every pass
    db::Batch batch;
    database->profilesDao().putAllWithBatch(batch, {db::toCompanion(due, 0)});
    test::runTask(database->commit(std::move(batch)));
    startApp();
    EXPECT_TRUE(test::waitUntil([&] { return server.count("/sub") >= 1; })) << "the start-up pass";
    EXPECT_TRUE(test::waitUntil([&] { return server.count("/sub") >= 2; })) << "the timer's pass";
}

TEST_F(WiredAppFixture, WebDAVGoesThroughTheAppsHttpClient) {
    startApp();
    // 207 Multi-Status is WebDAV's answer to a PROPFIND, and here an empty one is enough for the
    // ping to succeed.
    server.on("PROPFIND /", {207, "<multistatus/>"});
    const auto client = appActions().backupAction().davClient(DAVProps{server.base(), "u", "p"});
    EXPECT_TRUE(test::runTask(client->ping()));
    // An ASSERT, because last() must not be called on an empty list.
    ASSERT_FALSE(server.requests().isEmpty());
    const auto& asked = server.requests().last();
    EXPECT_EQ(asked.method, "PROPFIND");
    // The app client's own User-Agent: only that client sends it.
    EXPECT_TRUE(asked.headers.at("user-agent").startsWith("Marlowen marlowen/v")) << asked.headers.at("user-agent").toStdString();
}

TEST_F(WiredAppFixture, AProfileUpdatedAtStartKeepsThePositionTheStartGaveIt) {
    // D stored at 3 and due, E without a position: the start makes them D=0
    // and E=1, and the start's update of D must not write its old 3 back.
    Profile d = Profile::normal(server.url("/sub"), "D");
    d.autoUpdateDuration = std::chrono::seconds(0);
    Profile e = Profile::normal(QString(), "E");  // no URL: never updated
    db::Batch batch;
    // D is stored with position 3 and E with none, so the start has positions to assign while D's
    // update is also due.
    database->profilesDao().putAllWithBatch(batch, {db::toCompanion(d, 3), db::toCompanion(e)});
    test::runTask(database->commit(std::move(batch)));

    startApp();
    ASSERT_TRUE(test::waitUntil([&] {
        const auto list = profiles();
        // No profile had an update date before, and E has no URL, so a date in the list means that
        // D's update is done.
        return std::any_of(list.begin(), list.end(), [](const Profile& p) { return p.lastUpdateDate.has_value(); });
    }, 10s)) << "the start-up pass updated D";
    const auto stored = [this] { return test::runTask(database->profilesDao().query().get()); };
    // Settled: what the list holds is what is stored.
    ASSERT_TRUE(test::waitUntil([&] { return stored() == profiles(); }));
    const std::vector<Profile> list = stored();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].label, "D");
    EXPECT_EQ(list[0].order, 0);
    EXPECT_EQ(list[1].label, "E");
    EXPECT_EQ(list[1].order, 1);
}

TEST_F(WiredAppFixture, ClearingAllDataEndsTheAppThroughTheOrderlyExit) {
    startApp();
    ASSERT_TRUE(test::waitUntil([] { return tray().icon() != nullptr; }));
    // Started but not awaited: clearing ends in the app's exit, which needs the event loop started
    // in the next line.
    auto clearing = appActions().storeAction().handleClear();
    const int code = QCoreApplication::exec();  // ends when the exit ends the loop
    EXPECT_EQ(code, 0);
    EXPECT_EQ(tray().icon(), nullptr) << "the tray goes with the orderly exit";
    EXPECT_FALSE(QFile::exists(appPath().databasePath()));
    EXPECT_FALSE(prefs->getConfigMap().has_value());
}

TEST_F(WiredAppFixture, AProfileAddedThroughTheDialogShowsAsTheCurrentCardAndReachesTheCore) {
    ScriptedHttpServer::Reply reply;
    reply.body = "proxies:\n  - {name: road, type: http, server: 127.0.0.1, port: 1}\n"
                 "proxy-groups:\n  - {name: Proxy, type: select, proxies: [road]}\n"
                 "rules:\n  - MATCH,Proxy\n";
    // The header counts bytes: 1073741824 up and as many down are 2 GB used, and 10737418240 is 10
    // GB in total. The card below must add the first two.
    reply.headers = {{"subscription-userinfo", "upload=1073741824; download=1073741824; total=10737418240; expire=0"},
                     {"content-disposition", "attachment; filename=\"Road\""}};
    server.on("/road", reply);
    startApp();
    QQuickItem* navigator = find("navigator");
    ASSERT_NE(navigator, nullptr);
    QQmlComponent page(&engine, QUrl(QStringLiteral("qrc:/Vantrel/Profiles/ProfilesView.qml")));
    ASSERT_TRUE(page.isReady()) << page.errorString().toStdString();
    QJSValue stack = engine.toScriptValue<QObject*>(navigator);
    // The profiles view is pushed by hand, so a card made by the import is on show.
    stack.property("pushPage").callWithInstance(stack, {engine.toScriptValue<QObject*>(&page)});
    ASSERT_TRUE(test::waitUntil([&] { return find("profilesView") != nullptr; }));

    const QString url = server.url("/road");
    deepLinkServer().addLink("clash://install-config?url=" + QString::fromLatin1(QUrl::toPercentEncoding(url)));
    ASSERT_TRUE(test::waitUntil([&] { return find("addProfileDialog") != nullptr; }));
    // Searched within this dialog, as dialogConfirm is a name that other dialogs use too.
    QQuickItem* confirm = findItem(find("addProfileDialog"), "dialogConfirm");
    ASSERT_NE(confirm, nullptr);
    QMetaObject::invokeMethod(confirm, "clicked");

    ASSERT_TRUE(test::waitUntil([&] { return profiles().size() == 1; }, 10s));
    const Profile added = profiles()[0];
    const QByteArray cardName = "profileItem_" + QByteArray::number(added.id);
    ASSERT_TRUE(test::waitUntil([&] { return find(cardName.constData()) != nullptr; }));
    QQuickItem* card = find(cardName.constData());
    EXPECT_EQ(findItem(card, "profileLabel")->property("text"), "Road");
    EXPECT_TRUE(card->property("isSelected").toBool()) << "the new profile is the current one";
    QQuickItem* usage = findItem(card, "usageText");
    ASSERT_NE(usage, nullptr);
    EXPECT_TRUE(usage->property("text").toString().startsWith("2GB / 10GB")) << usage->property("text").toString().toStdString();
    EXPECT_TRUE(findItem(card, "usageBar")->isVisible());

    // The stand-in core took the profile's configuration. The start-up apply
    // already left a hash behind, so the hash alone proves nothing.
    const auto applied = [] {
        // The proxy name "road" comes from this subscription, so finding it in the configuration
        // file ties the apply to the new profile.
        return globalState().lastConfigHash.has_value() &&
               QString::fromUtf8(test::readFile(appPath().configFilePath())).contains("road");
    };
    EXPECT_TRUE(test::waitUntil(applied, 20s)) << test::readFile(appPath().configFilePath()).left(400).toStdString();
}

// A setting changed right before a termination signal is on disk once the
// process ends: the exit writes what the save's debounce still held, and a
// new start reads it back.
TEST_F(WiredAppFixture, ASettingChangedJustBeforeATerminationSignalSurvivesTheExit) {
    startApp();
    ASSERT_TRUE(test::waitUntil([] { return tray().icon() != nullptr; }));
    timings().debounceDefault = 1h;  // only the exit can write it
    // The listener is in place before the signal is raised, so the signal leads to the app's exit
    // and does not simply end the test process.
    exitRequests().listen([this] { return root->systemAction().handleExit(); });
    globalState().container().settings.patchClashConfigProvider.update([](PatchClashConfig c) {
        c.ipv6 = true;
        return c;
    });
    ::raise(SIGTERM);
    const int code = QCoreApplication::exec();  // ends when the exit ends the loop
    // The listener holds a pointer to this fixture, so it is removed before the fixture goes.
    exitRequests().listen({});
    EXPECT_EQ(code, 0);
    EXPECT_EQ(tray().icon(), nullptr) << "through the orderly exit";

    // New preferences on the same file show what was really written, and not what the first object
    // still has in memory.
    Preferences restarted(appPath().sharedPreferencesPath(), secrets);
    const std::optional<Json> stored = restarted.getConfigMap();
    ASSERT_TRUE(stored.has_value());
    EXPECT_TRUE(Config::fromJson(*stored).patchClashConfig.ipv6);
}

// As the superuser without the web engine's sandbox opt-out, the web engine
// would end the whole app the moment the chat's view was made: Live chat
// opens the chat in the browser instead, and the app runs on.
TEST_F(AppFixture, LiveChatAsTheSuperuserOpensInTheBrowserAndTheAppRunsOn) {
    if (::geteuid() != 0) GTEST_SKIP() << "the web engine starts as a user";
    // Either variable could carry the opt-out from the sandbox, so both are removed to get the
    // case under test.
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    QList<QUrl> opened;
    // Starts from the present services and replaces two, so the rest of the support page works as
    // usual.
    SupportServices support = supportServices();
    support.supportPage = [] { return QUrl(QStringLiteral("https://help.marlowen.example/cs.html")); };
    support.openLink = [&opened](const QUrl& url) {
        opened << url;
        return true;
    };
    setSupportServices(support);
    // openLink refers to the local list of opened links. This guard runs before that list is
    // destroyed, so the replaced function does not outlive it.
    const auto restore = qScopeGuard([] { setSupportServices(std::nullopt); });

    startApp();
    ASSERT_TRUE(test::waitUntil([&] { return find("link_cs") != nullptr; }, 15s));
    QMetaObject::invokeMethod(find("link_cs"), "tapped");
    ASSERT_TRUE(test::waitUntil([&] { return find("marlowenCsPanel") != nullptr; }));
    auto* model = find("marlowenCsPanel")->property("model").value<MarlowenCsPanelModel*>();
    ASSERT_NE(model, nullptr);
    // failed() is the state in which the panel shows its fallback in place of a web view.
    ASSERT_TRUE(test::waitUntil([&] { return model->failed(); }));
    // One link was opened, with embed=0 added to the address that the services gave.
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://help.marlowen.example/cs.html?embed=0"))});
    EXPECT_EQ(find("csWebView"), nullptr);
    // The app has to keep running for a while after the panel has opened, since a web engine that
    // was started here would end the whole process.
    test::spinFor(500ms);
    EXPECT_NE(find("csFallback"), nullptr);
    EXPECT_TRUE(find("csFallback")->isVisible());
}

TEST_F(WiredAppFixture, AnApplyStillRunningWhenTheAppEndsFinishesWhileWhatItUsesIsThere) {
    Profile profile = Profile::normal(server.url("/sub"), "current");
    db::Batch batch;
    database->profilesDao().putAllWithBatch(batch, {db::toCompanion(profile, 0)});
    test::runTask(database->commit(std::move(batch)));
    startApp();
    // Some tasks sleep for an hour in these tests, so the number already running is the baseline
    // and not zero.
    const int before = spawnedTasksRunning();  // the silent update check sleeps on
    appActions().setupAction().fullSetup();    // the apply is on its way to the core
    // Destroys the root while the apply is under way. The task uses what belongs to the app, so it
    // has to end before this returns.
    root.reset();
    // At most the baseline may remain. Fewer is fine too, as older tasks may end along with the
    // app.
    EXPECT_LE(spawnedTasksRunning(), before) << "the apply ended with the app";
}
