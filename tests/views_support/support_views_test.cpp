// The support panel and the installer sheet as the app runs them: the panel's
// bridge in a real web view over a loopback page, its browser fallback, and
// the sheet's stages over a loopback download.

#include <memory>

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

#include "common/app_path.h"
#include "loopback_server.h"
#include "loopback_servers.h"
#include "marlowen/update/win_installer.h"
#include "views/home/home_services.h"
#include "platform/installer_launch.h"
#include "support/test_support.h"
#include "views/support/support_models.h"
#include "views/support/support_services.h"

using namespace vantrel;
using vantrel::test::waitUntil;

namespace {

using namespace std::chrono_literals;

// The services the panel and sheet use, recording what they were asked.
struct Recorder {
    QUrl page;
    QString email;
    QList<QUrl> opened;
    QStringList notices;
    // What openLink reports back. Set to false, it plays a system that could not open the browser.
    bool openResult = true;
    // Borrowed: the fixture that makes the installer keeps ownership.
    WinInstaller* installer = nullptr;
    QString webViewRefusal;  // none: a web view may be made

    // The lambdas hold this recorder's address and read its fields when called. A test can
    // therefore change page or openResult after installing, but the recorder must not be moved or
    // copied while it is installed.
    void install() {
        SupportServices s;
        s.email = [this] { return email; };
        s.supportPage = [this] { return page; };
        s.openLink = [this](const QUrl& url) {
            opened << url;
            return openResult;
        };
        s.notify = [this](const QString& text) { notices << text; };
        s.installer = [this] { return installer; };
        s.webViewRefusal = [this] { return webViewRefusal; };
        setSupportServices(s);
    }
    // Takes the process-wide services back, since their lambdas would otherwise point into a
    // destroyed recorder and leak into the next test.
    ~Recorder() { setSupportServices(std::nullopt); }
};

TEST(CsPanelModelTest, TheBrowserFallbackOpensThePageWithoutEmbedAndTellsAFailure) {
    Recorder r;
    r.page = QUrl(QStringLiteral("https://help.marlowen.example/cs.html"));
    r.install();
    MarlowenCsPanelModel model;
    // The embedded view asks for embed=1. The recorder's email is empty, so no email parameter
    // follows.
    EXPECT_EQ(model.pageUrl().toString(), QStringLiteral("https://help.marlowen.example/cs.html?embed=1"));

    QSignalSpy failed(&model, &MarlowenCsPanelModel::failedChanged);
    // One call has to do the whole fallback: mark the model failed, signal it once and open the
    // page in the browser, this time with embed=0.
    model.viewFailed(QStringLiteral("no view"));
    EXPECT_TRUE(model.failed());
    EXPECT_EQ(failed.count(), 1);
    ASSERT_EQ(r.opened.size(), 1);
    EXPECT_EQ(r.opened[0].toString(), QStringLiteral("https://help.marlowen.example/cs.html?embed=0"));
    // The browser opened, so the user is told nothing; a notice is due only when that fails as
    // well, as below.
    EXPECT_TRUE(r.notices.isEmpty());

    // Takes effect without a new install, as openLink reads the field on each call.
    r.openResult = false;
    model.launchExternal();
    EXPECT_EQ(r.notices, QStringList{QStringLiteral("Support could not be opened. Please visit the support page manually.")});
}

TEST(CsPanelModelTest, APanelClosedWhileTheViewIsMadeDoesNothingMore) {
    Recorder r;
    r.page = QUrl(QStringLiteral("https://help.marlowen.example/cs.html"));
    r.install();
    MarlowenCsPanelModel model;
    // Stands for the panel closing while its view is still being made. From here on the model must
    // drop whatever arrives late.
    model.detach();
    // Without the detach this would open a browser for a panel that the user has already closed.
    model.viewFailed(QStringLiteral("late"));
    EXPECT_FALSE(model.failed());
    EXPECT_TRUE(r.opened.isEmpty());
    QSignalSpy feedback(&model, &MarlowenCsPanelModel::feedbackRequested);
    // The origin and the message are both valid, so the detach alone can be what keeps the signal
    // from coming.
    model.handleMessage(QStringLiteral("https://help.marlowen.example"), QStringLiteral("feedback"));
    EXPECT_EQ(feedback.count(), 0);
}

TEST(CsPanelModelTest, TheOverlayShowsFromAWidthOf640OrAnUnknownWidth) {
    // 640 is the first width that gets the overlay and 639 the last that does not. Zero and below
    // mean that the width is not known, which also chooses the overlay.
    const std::pair<double, bool> cases[] = {{640, true}, {1040, true}, {639, false}, {1, false}, {0, true}, {-1, true}};
    for (const auto& [width, overlay] : cases) EXPECT_EQ(csPanelAsOverlay(width), overlay) << width;
}

// A page on loopback with the support page's address; the same server under
// "localhost" is another origin.
class CsWebViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each page is titled with its path, so a test sees which one shows.
        server = std::make_unique<LoopbackServer>([](const QByteArray& path, QTcpSocket* s) {
            // The panel asks for "/cs.html?embed=1&email=…"; the query is cut off so that the
            // title is just "/cs.html".
            const QByteArray title = path.split('?').value(0);
            const QByteArray body = "<!doctype html><html><head><title>" + title + "</title></head><body><p>Support</p></body></html>";
            s->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + QByteArray::number(body.size()) +
                     "\r\nConnection: close\r\n\r\n" + body);
            // Closes only after the queued bytes are written, so the body arrives whole.
            s->disconnectFromHost();
        });
        // The port is picked when the server starts listening, so the address can be built only
        // now.
        r.page = QUrl(QString::fromLatin1(server->base() + "/cs.html"));
        r.email = QStringLiteral("demo@marlowen.example");
        r.install();
        // Comes last: the panel takes its page and email from the services, which must be in place
        // before its QML is loaded.
        showPanel();
    }

    void showPanel() {
        // The Vantrel modules are compiled into the resources, and the engine finds them there
        // through this path.
        engine.addImportPath(QStringLiteral("qrc:/"));
        engine.loadData(R"(
            import QtQuick
            import Vantrel.Widgets
            import Vantrel.Support
            ThemedWindow {
                width: 800; height: 600; visible: true
                MarlowenCsPanel { anchors.fill: parent }
            })");
        // A QML error leaves no root object instead of throwing, so this is where a broken import
        // or type shows up.
        ASSERT_FALSE(engine.rootObjects().isEmpty());
        window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
        ASSERT_NE(window, nullptr);
        panel = window->findChild<QQuickItem*>(QStringLiteral("marlowenCsPanel"));
        ASSERT_NE(panel, nullptr);
        // The panel owns its model; the pointer is good for as long as the engine keeps the
        // window.
        model = panel->property("model").value<MarlowenCsPanelModel*>();
        ASSERT_NE(model, nullptr);
    }

    // Looked up anew on each call, because the view is made after the panel and the result is null
    // until then.
    QQuickItem* view() const { return window->findChild<QQuickItem*>(QStringLiteral("csWebView")); }

    bool loaded() const {
        QQuickItem* v = view();
        // Both conditions are needed: a view that has not begun to load is not "loading" either,
        // but its progress is not at 100.
        return v && !v->property("loading").toBool() && v->property("loadProgress").toInt() == 100;
    }

    void load(const QUrl& url) {
        view()->setProperty("url", url);
        // Right after the address is set, the old page may still count as loaded. Waiting for the
        // new title rules that out, so the path must differ from that of the page now showing.
        ASSERT_TRUE(waitUntil([&] { return view()->property("title").toString() == url.path() && loaded(); }, 30s));
    }

    // As the page's own script would (the messages here hold no quote).
    void post(const QString& message) {
        const QString script = QStringLiteral("window.MarlowenCS.postMessage('%1')").arg(message);
        // Called by name, as the view is known here just as a QQuickItem. The script runs later in
        // the page's own process, so callers wait for messageHandled instead of checking at once.
        QMetaObject::invokeMethod(view(), "runJavaScript", Q_ARG(QString, script));
    }

    // Members are destroyed in reverse order: the engine goes first, with the window and panel,
    // while the server and the recorder's services still stand.
    Recorder r;
    std::unique_ptr<LoopbackServer> server;
    QQmlApplicationEngine engine;
    QQuickWindow* window = nullptr;
    QQuickItem* panel = nullptr;
    MarlowenCsPanelModel* model = nullptr;
};

TEST_F(CsWebViewTest, TheBridgeActsOnlyForThePagesOriginAndOpensOnlyWebLinks) {
    // Waiting for either outcome lets a failed view end the test at once instead of after the full
    // 30 seconds.
    ASSERT_TRUE(waitUntil([&] { return model->ready() || model->failed(); }, 30s));
    ASSERT_TRUE(model->ready()) << "the web view failed";
    ASSERT_TRUE(waitUntil([&] { return view()->property("title").toString() == QLatin1String("/cs.html") && loaded(); }, 30s));
    EXPECT_EQ(view()->property("url").toUrl().query(), QStringLiteral("embed=1&email=demo%40marlowen.example"));

    QSignalSpy handled(model, &MarlowenCsPanelModel::messageHandled);
    QSignalSpy closed(model, &MarlowenCsPanelModel::closeRequested);
    QSignalSpy feedback(model, &MarlowenCsPanelModel::feedbackRequested);
    // Two addresses that must be refused come first, so that they are entries 0 and 1 of the
    // handled list checked below.
    for (const char* message : {"open:file:///x", "open:javascript:x", "open:https://marlowen.example/guide", "feedback", "close"})
        post(QString::fromLatin1(message));
    // messageHandled also fires for messages that were refused. Counting to five proves that the
    // refused ones did arrive, which the absence of an effect could not show.
    ASSERT_TRUE(waitUntil([&] { return handled.count() == 5; }, 30s)) << handled.count();
    EXPECT_EQ(r.opened, QList<QUrl>{QUrl(QStringLiteral("https://marlowen.example/guide"))});
    EXPECT_EQ(feedback.count(), 1);
    EXPECT_EQ(closed.count(), 1);
    // The signal's second argument tells whether the message was acted on.
    EXPECT_FALSE(handled.at(0).at(1).toBool());
    EXPECT_FALSE(handled.at(1).at(1).toBool());

    // The same page under another origin is not heard.
    QUrl other = r.page;
    // "localhost" reaches the same server and the same kind of page, but by its host name it is
    // another origin. The path changes as well, because load() recognises the new page by its
    // title.
    other.setHost(QStringLiteral("localhost"));
    other.setPath(QStringLiteral("/elsewhere.html"));
    load(other);
    // Only this spy starts again from zero. The close and feedback spies keep their earlier single
    // hit, so a count of 2 below would mean that the other origin was heard.
    handled.clear();
    post(QStringLiteral("close"));
    post(QStringLiteral("feedback"));
    ASSERT_TRUE(waitUntil([&] { return handled.count() == 2; }, 30s)) << handled.count();
    EXPECT_FALSE(handled.at(0).at(1).toBool());
    EXPECT_FALSE(handled.at(1).at(1).toBool());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(feedback.count(), 1);
}

// A developer run's service pages come over HTTPS with the run's own CA: the
// web view shows them once the app's own handshake verifies against that CA,
// and refuses them without it (as a release, which has none, always does).
class CsWebViewTlsTest : public CsWebViewTest {
protected:
    // Leaves out the plain page and panel of the base fixture: each test calls show() with its own
    // authorities instead.
    void SetUp() override {}
    void show(QList<QSslCertificate> authorities) {
        tls.on(QStringLiteral("/cs.html"), {200, "<!doctype html><html><head><title>/cs.html</title></head><body>Support</body></html>",
                                            {{"Content-Type", "text/html"}}});
        r.page = QUrl(tls.url(QStringLiteral("/cs.html")));
        r.install();
        // install() replaces the whole set of services, so the authorities are added to a copy
        // afterwards and that copy is set again, before the panel is made.
        SupportServices s = supportServices();
        s.testAuthorities = [authorities] { return authorities; };
        setSupportServices(s);
        showPanel();
        ASSERT_TRUE(waitUntil([&] { return model->ready() || model->failed(); }, 30s));
        // Ready means that the view was made, not that the page loaded. It holds without the CA
        // too, where the page itself is then refused.
        ASSERT_TRUE(model->ready()) << "the web view failed";
    }
    bool showsThePage() const { return view()->property("title").toString() == QLatin1String("/cs.html") && loaded(); }

    vantrel::test::ScriptedHttpServer tls{vantrel::test::testServerTls()};
};

// First: the web engine remembers a certificate it accepted for its host
// until the process ends.
TEST_F(CsWebViewTlsTest, WithoutTheCaThePageIsRefused) {
    show({});
    // The refusal is at once; give a wrongly accepted page time to show.
    EXPECT_FALSE(waitUntil([&] { return showsThePage(); }, 3s));
    // The handshake fails before any HTTP is sent, so the server must not have seen a single
    // request for the page.
    EXPECT_EQ(tls.count(QStringLiteral("/cs.html")), 0);
}

TEST_F(CsWebViewTlsTest, TheRunsCaIsTrustedOnLoopback) {
    QFile ca(QStringLiteral(VANTREL_TEST_DATA_DIR "/network/test-ca.pem"));
    ASSERT_TRUE(ca.open(QIODevice::ReadOnly));
    // The test CA's PEM file is the only difference from the test above: same server, same
    // certificate, same page.
    show(QSslCertificate::fromData(ca.readAll()));
    EXPECT_TRUE(waitUntil([&] { return showsThePage(); }, 30s));
    // At least one, since how often the engine asks for the page is not what is tested.
    EXPECT_GE(tls.count(QStringLiteral("/cs.html")), 1);
}

// Where the web engine would end the app (as the superuser without its
// sandbox opt-out), no web view is made at all; where the view cannot load
// (no web engine module), it fails. Either way the chat opens in the browser.
TEST(CsPanelFallbackTest, WhereNoWebViewCanBeMadeTheChatOpensInTheBrowser) {
    struct Case {
        const char* name;
        QString refusal;
        QString source;
    };
    // The first row refuses although the view's file could be loaded; the second allows the view
    // but names a file that does not exist. Both must end in the same state.
    const Case cases[] = {
        {"the web engine would end the app", QStringLiteral("refused"), QStringLiteral("CsWebView.qml")},
        {"the view cannot be loaded", QString(), QStringLiteral("NoSuchWebView.qml")},
    };
    for (const Case& c : cases) {
        // Made anew for each row, and before the engine, so that the panel is gone by the time the
        // services are taken back.
        Recorder r;
        r.page = QUrl(QStringLiteral("https://help.marlowen.example/cs.html"));
        r.webViewRefusal = c.refusal;
        r.install();
        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        engine.loadData(QStringLiteral(R"(
            import QtQuick
            import Vantrel.Widgets
            import Vantrel.Support
            ThemedWindow {
                width: 800; height: 600; visible: true
                MarlowenCsPanel { anchors.fill: parent; webViewSource: "%1" }
            })").arg(c.source).toUtf8());
        ASSERT_FALSE(engine.rootObjects().isEmpty()) << c.name;
        QObject* window = engine.rootObjects().first();
        auto* panel = window->findChild<QQuickItem*>(QStringLiteral("marlowenCsPanel"));
        ASSERT_NE(panel, nullptr) << c.name;
        auto* model = panel->property("model").value<MarlowenCsPanelModel*>();
        ASSERT_TRUE(waitUntil([&] { return model->failed(); })) << c.name;
        // Failed and ready exclude each other: a panel that fell back must not also claim a
        // working view.
        EXPECT_FALSE(model->ready()) << c.name;
        EXPECT_EQ(window->findChild<QQuickItem*>(QStringLiteral("csWebView")), nullptr) << c.name;
        // Exactly one, so a failure met on more than one path still opens a single browser page.
        ASSERT_EQ(r.opened.size(), 1) << c.name;
        EXPECT_EQ(r.opened[0].toString(), QStringLiteral("https://help.marlowen.example/cs.html?embed=0")) << c.name;
        EXPECT_TRUE(window->findChild<QQuickItem*>(QStringLiteral("csFallback"))->isVisible()) << c.name;
        EXPECT_TRUE(r.notices.isEmpty()) << c.name;
    }
}

// "close" pops a pushed panel and closes the overlay that shows one.
TEST(CsPanelCloseTest, ClosePopsAPushedPanelAndClosesTheOverlay) {
    // An empty webViewSource keeps the web engine out of this test. The messages go straight to
    // each model, as the bridge would deliver them.
    Recorder r;
    r.page = QUrl(QStringLiteral("https://help.marlowen.example/cs.html"));
    r.install();
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.loadData(R"(
        import QtQuick
        import Vantrel.Widgets
        import Vantrel.Pages
        import Vantrel.Support
        ThemedWindow {
            width: 800; height: 600; visible: true
            property alias nav: nav
            property alias scope: scope
            Navigator { id: nav; anchors.fill: parent; home: Component { Item {} } }
            ContentOverlayScope {
                id: scope
                property int closes: 0
                anchors.fill: parent
                onCloseRequested: closes++
                MarlowenCsPanel { objectName: "overlayPanel"; anchors.fill: parent; webViewSource: "" }
            }
            function pushPanel() {
                return nav.pushPage(Qt.createComponent("qrc:/Vantrel/Support/MarlowenCsPanel.qml"), { webViewSource: "" })
            }
        })");
    ASSERT_FALSE(engine.rootObjects().isEmpty());
    QObject* window = engine.rootObjects().first();
    // Must be the origin of r.page, or the models would ignore both "close" messages.
    const QString origin = QStringLiteral("https://help.marlowen.example");

    auto* overlayPanel = window->findChild<QQuickItem*>(QStringLiteral("overlayPanel"));
    ASSERT_NE(overlayPanel, nullptr);
    overlayPanel->property("model").value<MarlowenCsPanelModel*>()->handleMessage(origin, QStringLiteral("close"));
    // The scope only counts the request here; nothing really closes, so the same window serves for
    // the second half.
    EXPECT_EQ(window->property("scope").value<QObject*>()->property("closes").toInt(), 1);

    QObject* nav = window->property("nav").value<QObject*>();
    QVariant route;
    ASSERT_TRUE(QMetaObject::invokeMethod(window, "pushPanel", Q_RETURN_ARG(QVariant, route)));
    // The home page plus the pushed panel.
    ASSERT_EQ(nav->property("depth").toInt(), 2);
    // The route returned by pushPage carries the page it made, which leads to the pushed panel
    // rather than the overlay's.
    QQuickItem* pushed = route.value<QObject*>()->property("page").value<QQuickItem*>();
    ASSERT_NE(pushed, nullptr);
    pushed->property("model").value<MarlowenCsPanelModel*>()->handleMessage(origin, QStringLiteral("close"));
    // Waited for, because the pop need not be finished when handleMessage returns.
    EXPECT_TRUE(waitUntil([&] { return nav->property("depth").toInt() == 1; }));
    // Still 1: the pushed panel's "close" popped its own page and did not reach the overlay as
    // well.
    EXPECT_EQ(window->property("scope").value<QObject*>()->property("closes").toInt(), 1);
}

// Fakes for the sheet: a verifier that trusts everything and a launcher that
// only records.
class TrustAll : public InstallerVerifier {
public:
    // Opening goes to the platform's real verifier, so the installer works with a real handle on
    // the downloaded file; only the publisher check is replaced.
    std::unique_ptr<InstallerHandle> open(const QString& path, QString* error) override { return m_real->open(path, error); }
    // The body served below is just a run of "x" bytes with no publisher to find, so the result is
    // fixed as a pass.
    PublisherCheck verify(const InstallerHandle&, const QString&) override { return {true, {}}; }

private:
    std::unique_ptr<InstallerVerifier> m_real = createInstallerVerifier();
};

class Recording : public InstallerLauncher {
public:
    // Reports success without starting anything; the recorded path is the proof that the installer
    // got this far.
    bool launch(const InstallerHandle& file, QString*) override {
        launched << file.path();
        return true;
    }
    QStringList launched;
};

class UpdateSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The body in four pieces 100 ms apart, with no length.
        server = std::make_unique<LoopbackServer>([](const QByteArray& path, QTcpSocket* s) {
            if (path.endsWith("/missing")) {
                s->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                s->disconnectFromHost();
                return;
            }
            // Without a length the end of the body is marked by the closing connection, and no
            // percentage can be worked out while it loads.
            s->write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
            auto left = std::make_shared<int>(4);
            // A child of the socket, so it stops and is freed with it if the client goes away
            // early.
            auto timer = new QTimer(s);
            QObject::connect(timer, &QTimer::timeout, s, [s, timer, left] {
                // Four pieces of 32 KiB make 128 KiB, spread over about 400 ms, which leaves the
                // tests time to act during the download.
                s->write(QByteArray(32 * 1024, 'x'));
                if (--*left == 0) {
                    timer->stop();
                    s->disconnectFromHost();
                }
            });
            timer->start(100);
        });
        WinInstaller::Deps deps;
        deps.client = &client;
        deps.homeDir = appPath().homeDirPath();
        deps.verifier = &verifier;
        deps.launcher = &launcher;
        // Made after the other parts, as it gets plain pointers to the client, the verifier and
        // the launcher.
        installer = std::make_unique<WinInstaller>(deps);
        r.installer = installer.get();
        r.install();
    }
    QString url(const char* path) const { return QString::fromLatin1(server->base() + path); }

    Recorder r;
    std::unique_ptr<LoopbackServer> server;
    QNetworkAccessManager client;
    TrustAll verifier;
    Recording launcher;
    // Declared last so that it is destroyed first, while the client, verifier and launcher it
    // points to still exist.
    std::unique_ptr<WinInstaller> installer;
};

TEST_F(UpdateSheetTest, TheSheetShowsTheStagesInOrderAtZeroPercentWithoutALength) {
    WinUpdateSheetModel model;
    model.setDownloadUrl(url("/setup.exe"));
    model.setVersion(QStringLiteral("1.4.0"));
    QStringList seen;
    // Connected before start(), so a signal sent during the call itself would be recorded too.
    QObject::connect(&model, &WinUpdateSheetModel::stateChanged, [&] {
        seen << model.stage() + QLatin1Char(' ') + model.progressText() + QLatin1Char(' ') + model.title();
    });
    model.start();
    EXPECT_EQ(model.stage(), QStringLiteral("downloading"));
    ASSERT_TRUE(waitUntil([&] { return model.stage() != QLatin1String("downloading"); }, 30s));
    // One entry in all: start() does not signal a change, since the model already stands at
    // downloading and 0%, and the four pieces move no percentage.
    EXPECT_EQ(seen, QStringList{QStringLiteral("launching 0% Opening the installer…")});
    EXPECT_EQ(launcher.launched.size(), 1);
}

TEST_F(UpdateSheetTest, ClosingTheSheetDuringTheDownloadStillStartsTheInstaller) {
    auto model = std::make_unique<WinUpdateSheetModel>();
    model->setDownloadUrl(url("/setup.exe"));
    model->start();
    // Once the request has arrived, the body still takes about 400 ms, so the reset below falls
    // within the download.
    ASSERT_TRUE(waitUntil([&] { return server->requests() == 1; }, 10s));
    // The download belongs to the installer, not to the sheet's model, and must run on to the
    // launch after the model is gone.
    model.reset();
    ASSERT_TRUE(waitUntil([&] { return launcher.launched.size() == 1; }, 30s));
}

TEST_F(UpdateSheetTest, RetryAfterAnErrorStartsAFreshDownloadFromZero) {
    WinUpdateSheetModel model;
    model.setDownloadUrl(url("/missing"));
    model.start();
    ASSERT_TRUE(waitUntil([&] { return model.stage() == QLatin1String("error"); }, 30s));
    EXPECT_EQ(model.errorText(), QStringLiteral("Download failed, please try again later"));
    EXPECT_EQ(model.title(), QStringLiteral("Download failed"));

    // The retry has to use the address now set, not the one that failed.
    model.setDownloadUrl(url("/setup.exe"));
    QStringList seen;
    // Connected only after the error, so the first entry is the state that retry() itself sets.
    QObject::connect(&model, &WinUpdateSheetModel::stateChanged, [&] { seen << model.stage() + QLatin1Char(' ') + model.progressText(); });
    model.retry();
    ASSERT_TRUE(waitUntil([&] { return model.stage() == QLatin1String("launching"); }, 30s));
    // Shows that the stage went back to downloading at 0% before it reached launching, instead of
    // jumping there from the error.
    EXPECT_EQ(seen.first(), QStringLiteral("downloading 0%"));
    // The old error text must not stay on after a download that worked.
    EXPECT_TRUE(model.errorText().isEmpty());
}

}  // namespace
