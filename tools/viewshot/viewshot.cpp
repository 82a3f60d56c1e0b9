// Draws one named page, sheet or dialog into a PNG for a person to look at,
// in a seeded temporary home. Run under a real X server (or xvfb-run) with
// QT_QPA_PLATFORM=xcb: offscreen leaves out parts of Material.
//
//   viewshot PICTURE [--dark] [--scale=1.4] [--locale=ja] [--size=1040x760]
//            [--fixture=FILE.json] [--out=DIR] [--name=FILE_STEM]
//
// `viewshot --list` names the pictures it knows.
//
// A picture with `core` set is drawn over the stand-in core (VantrelCore,
// built beside viewshot), reached through the app's own pipe server and
// actions (view_core.h): the core connects, gets the home, and the current
// profile is applied, so the app's state holds what the core reported (the
// groups, the selections) and appActions() works for view models. The
// profile is ViewCore::sampleProfile(), or the YAML file the fixture names
// under "profile" (beside the fixture). Nothing is started, so no port is
// opened and the picture is the same on every run. The request journal of
// the core goes to the file in VANTREL_CORE_JOURNAL when that is set.

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QQmlApplicationEngine>
#include <QScopeGuard>
#include <QQuickItem>
#include <QQuickWindow>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include "common/app_path.h"
#include "common/fixed_list.h"
#include "common/log.h"
#include "common/task.h"
#include "l10n/app_localizations.h"
#include "models/tracker_info.h"
#include "network/http_client.h"
#include "providers/app_container.h"
#include "providers/global_state.h"
#include "qml/shell/shell_module.h"
#include "shell/qml/shell_bridge.h"
#include "view_core.h"
#include "view_home.h"
#include "view_overwrite.h"
#include "widgets/models/icon_images.h"
#include "view_dashboard.h"
#include "view_detection.h"
#include "view_service.h"
#include "views/logs/tracker_infos_view_model.h"
#include "views/profiles/profiles_deps.h"
#include "views/service/service_views.h"
#include "views/shop/shop_services.h"
#include "marlowen/update/win_installer.h"
#include "views/home/home_services.h"
#include "qml/shell/shell_module.h"
#include "shell/qml/shell_bridge.h"
#include "platform/installer_launch.h"
#include "views/support/support_models.h"
#include "views/support/support_services.h"

namespace {

// The configuration that the preview page shows, whatever profile it asks for: main() replaces the
// preview function of the profiles page with one that returns this text.
const char kPreviewText[] = R"(mixed-port: 7890
allow-lan: false
mode: rule
log-level: info
external-controller: ""
dns:
  enable: true
  ipv6: false
  nameserver:
    - https://doh.pub/dns-query
    - 223.5.5.5
proxies:
  - name: "HK 01"
    type: ss
    server: hk1.example.com
    port: 443
    cipher: aes-128-gcm
    password: "******"
  - name: "JP 02"
    type: trojan
    server: jp2.example.com
    port: 443
    sni: jp2.example.com
proxy-groups:
  - name: Proxy
    type: select
    proxies:
      - "HK 01"
      - "JP 02"
      - DIRECT
rules:
  - DOMAIN-SUFFIX,example.com,Proxy
  - GEOIP,CN,DIRECT
  - MATCH,Proxy
)";

// Declared ahead because a picture in the table below calls it; the definition stands next to the
// other backup helpers.
QQuickItem* findBackupPage(QQuickItem* root);

// One entry of the table in pictures(). The entries are written as positional lists, so the order
// of these fields matters: a list that ends in "false, {}, {}, 3000, 0, true" means no service, no
// prepare, no arrange, a grab after 3000 ms, no seeded proxies, and the core. A new field belongs
// at the end with a default, or the existing entries shift.
struct Picture {
    // The window's content, inside a ThemedWindow.
    QString content;
    // Printed next to the name by --list, so it should tell what a person ought to see in the
    // picture.
    QString description;
    // Over the stand-in service, and what to do to the sign-in form once drawn.
    bool service = false;
    // Runs right after the QML is loaded, before the event loop starts, with the form object of
    // the sign-in page. A picture that sets it must contain that page: main() exits with 1 when
    // the form is not found.
    std::function<void(QObject* form)> prepare = {};
    // Once the content is up: what to do to it, with the fixture.
    std::function<void(QQuickItem* root, const QJsonObject& fixture)> arrange = {};
    // Counted from just before the event loop starts, not from the end of arrange. As arrange runs
    // at about 400 ms, the default leaves some 1100 ms for what it sets off; a picture that opens
    // a sheet or waits for the service needs more.
    int grabAfterMs = 1500;
    // A current profile with this many proxies in its first group (see ViewHome::seedProxies).
    int proxies = 0;
    // Over the stand-in core, with the picture's profile applied.
    bool core = false;
};

// Writes to the form's properties rather than sending key events, so no focus is needed. The texts
// are read as Latin-1, which is enough for the plain ASCII used here.
void typeInto(QObject* form, const char* email, const char* password) {
    form->setProperty("email", QString::fromLatin1(email));
    form->setProperty("password", QString::fromLatin1(password));
}

// The sign-up form, once the service said whether it asks for an e-mail code.
void toSignUp(QObject* form) {
    // The mode is switched first and the answer awaited afterwards.
    form->setProperty("signUpMode", true);
    QElapsedTimer clock;
    clock.start();
    // This runs before app.exec(), so the reply of the service can arrive only if events are
    // processed here. After 5 seconds the loop gives up without a message, and the picture then
    // shows the form without the code row.
    while (!form->property("codeRequired").toBool() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// Declared ahead because the helpers below use it; it is defined together with forEachItem(), on
// which it is built.
QQuickItem* findItem(QQuickItem* root, const QString& objectName);

// The detection page's checks over a scripted world (see view_detection.h).
void runDetection(QQuickItem* root, bool finish, bool proxyTaken) {
    // The scripted world has to be in place before runAll starts the checks. The pictures set
    // autoRun to false on the page, so the checks do not begin on the real machine before this
    // point.
    vantrel::installDetectionPictureWorld(finish, proxyTaken);
    QQuickItem* page = findItem(root, QStringLiteral("detectionPage"));
    // The view model is taken from the page's property. When the page is missing the pointer stays
    // null and nothing is run, so the picture then shows the page without results.
    QObject* model = page ? page->property("model").value<QObject*>() : nullptr;
    if (model) QMetaObject::invokeMethod(model, "runAll");
}

// The fixture's "keywords" as the page's keyword chips, and "follow": false
// as a scroll by the user.
void arrangeListPage(QQuickItem* root, const QJsonObject& fixture, const QString& pageName) {
    // Without a page of that name the fixture has no effect here; the picture is still taken.
    QQuickItem* page = findItem(root, pageName);
    if (!page) return;
    // A missing "keywords" entry gives an empty array, so no chip is added. The argument is a
    // QVariant because functions written in QML take their untyped parameters that way; a call
    // with a QString argument would not find the function.
    for (const QJsonValue& keyword : fixture.value(QStringLiteral("keywords")).toArray())
        QMetaObject::invokeMethod(page, "addKeyword", Q_ARG(QVariant, keyword.toString()));
    // Following is the default: without the entry, or with a value that is not a boolean, the list
    // stays at its end.
    if (fixture.value(QStringLiteral("follow")).toBool(true)) return;
    if (auto* model = page->property("viewModel").value<QObject*>()) QMetaObject::invokeMethod(model, "cancelToEnd");
}

// The details of the first row of the list named `listName`.
void openFirstDetails(QQuickItem* root, const QString& listName) {
    QQuickItem* list = findItem(root, listName);
    QQuickItem* row = nullptr;
    // A list view creates delegates only for rows near its visible part and returns null for
    // others, and for an empty list. The null check below covers both, and a fixture without rows
    // then shows just the list.
    if (list) QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, 0));
    if (row) QMetaObject::invokeMethod(row, "openDetails");
}

// Scrolls the list style so the next group's header has pushed the pinned
// header half out of its box.
void halfPushPinnedHeader(QQuickItem* root) {
    QQuickItem* view = findItem(root, QStringLiteral("proxiesListView"));
    QObject* model = view ? view->property("model").value<QObject*>() : nullptr;
    QObject* flick = view ? view->property("flick").value<QObject*>() : nullptr;
    if (!model || !flick) return;
    // Stays negative when the call fails, which the check before the scroll uses to leave the list
    // where it is.
    double next = -1;
    QMetaObject::invokeMethod(model, "headerOffset", Q_RETURN_ARG(double, next), Q_ARG(int, 1));
    const double header = model->property("headerHeight").toDouble();
    // With a header height of 60 and the second group's header at 300, contentY becomes 300 - 60 -
    // 8 + 30 = 262. That header then stands 38 below the top of the view, which is half a header
    // plus the 8, and overlaps the place of the pinned one.
    if (next >= 0) flick->setProperty("contentY", next - header - 8 + header / 2);
}

// The "Me" page's feedback sheet, with a message typed.
void openFeedbackSheet(QQuickItem* root) {
    QQuickItem* page = findItem(root, QStringLiteral("toolsView"));
    if (!page) return;
    // The page is passed as an argument to its own function, wrapped as a QObject pointer in a
    // QVariant because the QML parameter is untyped.
    QMetaObject::invokeMethod(page, "openFeedback", Q_ARG(QVariant, QVariant::fromValue<QObject*>(page)));
    // The sheet has to be created before its form can be found. The helper runs at about 400 ms,
    // so the text goes in at about 1200 ms, well before the grab at 3000 ms. With the page as the
    // context, the timer does nothing if the page is gone by then.
    QTimer::singleShot(800, page, [root] {
        QQuickItem* sheet = findItem(root, QStringLiteral("feedbackSheet"));
        QObject* form = sheet ? sheet->property("form").value<QObject*>() : nullptr;
        if (form) form->setProperty("text", QStringLiteral("Pages stop loading a few minutes after I connect."));
    });
}

// The stand-in service of this run, for pictures that take it away.
ViewService* pictureService = nullptr;

// The onboarding sheet over the dashboard, as the connect button opens it.
// With the fixture's "stopService" the service is gone first (no status);
// with "tapPrimary" the primary option is tapped once the status is in.
void openOnboarding(QQuickItem* root, const QJsonObject& fixture) {
    // The connect button carries the function that opens the sheet, so the dashboard page must be
    // on screen; without the button nothing happens.
    QQuickItem* button = findItem(root, QStringLiteral("connectButton"));
    if (!button) return;
    // The service is ended before the sheet opens. In the other order the sheet could already have
    // received its status, and the display for a missing status would not appear.
    if (fixture.value(QStringLiteral("stopService")).toBool() && pictureService) pictureService->stop();
    QMetaObject::invokeMethod(button, "showOnboarding");
    if (!fixture.value(QStringLiteral("tapPrimary")).toBool()) return;
    // The wait gives the status one second to arrive. Counted from the start that is about 1400
    // ms, which leaves some two seconds for the display that the tap leads to before the grab at
    // 3500 ms.
    QTimer::singleShot(1000, button, [root] {
        QQuickItem* sheet = findItem(root, QStringLiteral("onboardingSheet"));
        QObject* model = sheet ? sheet->property("model").value<QObject*>() : nullptr;
        if (model) QMetaObject::invokeMethod(model, "tapPrimary");
    });
}

// Waits (on the event loop) for `ready`, then runs `then`; gives up after 8 s.
void whenReady(QObject* context, std::function<bool()> ready, std::function<void()> then, int triesLeft = 80) {
    // Checked at once before any waiting, so a page that is already loaded goes on in the same
    // call. After that follow up to 80 more checks, 100 ms apart, which add up to the 8 seconds.
    if (ready()) {
        then();
        return;
    }
    if (triesLeft == 0) {
        std::fputs("viewshot: the page never got ready\n", stderr);
        return;
    }
    // The lambda holds copies of both functions, since the caller's own are gone when the timer
    // fires. The context object ends the chain: once it is destroyed the pending timer is dropped,
    // so the functions do not run on a dead model.
    QTimer::singleShot(100, context, [=] { whenReady(context, ready, then, triesLeft - 1); });
}

// The shop once its plans are in: an order of the plan and period placed, and
// with `methodId` that payment started.
void orderInShop(QQuickItem* root, int planRow, int periodRow, const QString& methodId = QString()) {
    QQuickItem* page = findItem(root, QStringLiteral("marlowenShopPage"));
    QObject* shop = page ? page->property("model").value<QObject*>() : nullptr;
    // Without the shop page no order is placed, and the picture shows whatever is on screen.
    if (!shop) return;
    // Placing an order needs the plans, so this step waits for the first load. Both waits use the
    // model as their context and therefore end with it.
    whenReady(shop, [shop] { return !shop->property("loading").toBool(); }, [=] {
        QMetaObject::invokeMethod(shop, "placeOrder", Q_ARG(int, planRow), Q_ARG(int, periodRow));
        // Without a method the chain stops here and the picture shows the payment sheet with its
        // choices.
        if (methodId.isEmpty()) return;
        whenReady(shop, [shop] {
            // The payment object is read again on each check, and a null one counts as not ready,
            // because there need not be one until the order has been placed. Paying has to wait
            // for the "sheet" stage, in which a method can be chosen.
            QObject* flow = shop->property("payment").value<QObject*>();
            return flow && flow->property("stage").toString() == QLatin1String("sheet");
        }, [shop, methodId] {
            // Not checked for null: the ready test found this object immediately before, in the
            // same turn of the event loop.
            QObject* flow = shop->property("payment").value<QObject*>();
            QMetaObject::invokeMethod(flow, "pay", Q_ARG(QString, methodId));
        });
    });
}

// As soon as the tickets are in, the conversation of the ticket in `row` (the
// demo account's first is answered by support, its third is closed).
void openTicketRow(QQuickItem* root, int row) {
    // A timer of its own instead of whenReady(), with no limit on the tries: if the row does not
    // appear, the poll goes on until the program ends and the picture shows the list. As a child
    // of the root item it is deleted along with it at the latest.
    auto* poll = new QTimer(root);
    poll->setInterval(100);
    QObject::connect(poll, &QTimer::timeout, root, [root, row, poll] {
        QQuickItem* page = findItem(root, QStringLiteral("ticketsPage"));
        QQuickItem* item = findItem(root, QStringLiteral("ticketRow_%1").arg(row));
        // The page and the row may appear at different times, the row only once the service has
        // answered. Row numbers count from zero, so openTicketRow(root, 2) takes the third ticket.
        if (!page || !item) return;
        // Deleted later rather than here, because this code runs inside the timer's own signal.
        // Stopping it as well keeps it from firing again before the deletion happens, which would
        // open the conversation twice.
        poll->deleteLater();
        poll->stop();
        QMetaObject::invokeMethod(page, "openTicket", Q_ARG(QVariant, item->property("ticketId")));
    });
    poll->start();
}

// The account page's password dialog after a confirm with two new passwords
// that differ: still open, with what was typed and the confirmation's error.
void refusePasswordChange(QQuickItem* root) {
    QQuickItem* page = findItem(root, QStringLiteral("userCenterPage"));
    // A function written in QML returns its result as a QVariant, so the dialog comes back inside
    // one and is unpacked below.
    QVariant opened;
    if (!page || !QMetaObject::invokeMethod(page, "askPassword", Q_RETURN_ARG(QVariant, opened))) {
        std::fprintf(stderr, "viewshot: no account page to open the password dialog on\n");
        return;
    }
    QObject* dialog = opened.value<QObject*>();
    if (!dialog) return;
    // The pairs are the object name of a field and the text for it. The two new passwords differ
    // in their last character only, so the refusal comes from the comparison and not from an empty
    // field.
    const std::pair<const char*, const char*> typed[] = {
        {"currentPassword", "old password"}, {"newPassword", "new horse 4"}, {"confirmPassword", "new horse 5"}};
    // A field that is not found is passed over, so after a renamed object the dialog is still
    // submitted, but with that field empty. The search goes through the dialog's QObject children,
    // not the visual tree that findItem() walks.
    for (const auto& [name, text] : typed)
        if (QObject* field = dialog->findChild<QObject*>(QString::fromLatin1(name)))
            field->setProperty("text", QString::fromLatin1(text));
    QMetaObject::invokeMethod(dialog, "submit");
}

// Geodata files of a few ages, and the first row's sync under way (no core
// answers it within the picture's time).
void syncFirstGeoFile(QQuickItem* root) {
    QQuickItem* page = findItem(root, QStringLiteral("resourcesView"));
    QObject* model = page ? page->property("model").value<QObject*>() : nullptr;
    if (!model) return;
    const QDir home(vantrel::appPath().homeDirPath());
    // Creates the home folder, with missing parents, since the files below cannot be opened
    // without it.
    home.mkpath(QStringLiteral("."));
    // Each pair is a file name and its age in days. The age also sets the size, so that the rows
    // show different values for both.
    const std::pair<const char*, int> files[] = {{"GEOIP.dat", 2}, {"GEOSITE.dat", 30}, {"GEOIP.metadb", 400}};
    for (const auto& [name, days] : files) {
        QFile file(home.filePath(QString::fromLatin1(name)));
        if (!file.open(QIODevice::WriteOnly)) continue;
        // For 2 days the size is 2097152 / 40 + 1000 = 53428 bytes, for 400 days 10486760 bytes.
        // The product is an int; with 400 days it is 419430400, still well below the limit of
        // about 2147 million.
        file.write(QByteArray(1024 * 1024 * days / 40 + 1000, 'x'));
        // Set while the file is open, as QFile requires. The date lies in the past by the age
        // given above, so the page has an age to show whenever the picture is taken.
        file.setFileTime(QDateTime::currentDateTime().addDays(-days), QFileDevice::FileModificationTime);
    }
    // The page read the folder before these files existed, so it has to look again. The sync
    // starts afterwards and marks row 0 as being under way.
    QMetaObject::invokeMethod(model, "refreshFiles");
    QMetaObject::invokeMethod(model, "sync", Q_ARG(int, 0));
}

// The support page and the installer downloads of the support pictures, on
// 127.0.0.1: "/cs.html" a small chat page, "/setup.exe" half an installer of
// a declared size and then silence, anything else a 404.
class SupportPictureServer : public QTcpServer {
public:
    // Without a port number the system picks a free one, so several runs can go on side by side.
    // The port is known once listen() has returned, and base() reads it from there.
    SupportPictureServer() { listen(QHostAddress::LocalHost); }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }

protected:
    void incomingConnection(qintptr handle) override {
        // Overriding incomingConnection() means that the socket for the descriptor is made here
        // and nothing is queued for nextPendingConnection(). The server is the parent, so an open
        // connection ends with the server; a closed one deletes itself through the signal below.
        auto* socket = new QTcpSocket(this);
        socket->setSocketDescriptor(handle);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [socket] {
            // The request line reads "GET /cs.html HTTP/1.1", so the second word is the path. What
            // has arrived at the first signal is taken as the whole request, which suits the short
            // requests of a local client. An empty request gives an empty path and thus a 404.
            const QByteArray path = socket->readAll().split(' ').value(1);
            if (path.startsWith("/cs.html")) {
                const QByteArray body = R"(<!doctype html><html><head><meta charset="utf-8"><style>
body{margin:0;font-family:sans-serif;background:#f6f7fb;color:#1b1c20}
header{padding:16px 20px;background:#2f5bd3;color:#fff;font-weight:600}
.m{max-width:70%;margin:12px 20px;padding:10px 14px;border-radius:14px;background:#fff;box-shadow:0 1px 2px #0002}
.u{margin-left:auto;background:#dfe6ff}
footer{position:fixed;bottom:0;left:0;right:0;padding:12px 20px;background:#fff;border-top:1px solid #ddd;color:#888}
</style></head><body><header>Marlowen support</header>
<div class="m">Hello! How can we help you today?</div>
<div class="m u">My subscription does not update.</div>
<div class="m">Let us check your account, one moment please.</div>
<footer>Type a message…</footer></body></html>)";
                // The length is counted in bytes, not characters; the body holds a character that
                // takes several bytes in UTF-8, and QByteArray::size() counts those bytes.
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                              QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                socket->disconnectFromHost();
            } else if (path.startsWith("/setup.exe")) {
                // 420000 of the declared 1000000 bytes are sent, which is the 42 % of the
                // downloading picture. The socket is left open on purpose: a disconnect here would
                // end the download as failed instead of leaving it in progress.
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\nConnection: close\r\n\r\n" + QByteArray(420000, 'x'));
            } else {
                socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                socket->disconnectFromHost();
            }
        });
    }
};

// The installer of the launching picture: it trusts the file and starts nothing.
class PictureVerifier : public vantrel::InstallerVerifier {
public:
    // Opening goes to the real verifier, so the handle is of the kind the rest of the installer
    // code expects; only the verdict is replaced.
    std::unique_ptr<vantrel::InstallerHandle> open(const QString& path, QString* error) override {
        return m_real->open(path, error);
    }
    // Accepts the file whatever it holds. The download of the launching picture is the small chat
    // page, which no publisher has signed, so a real check would keep the sheet from reaching its
    // last stage.
    vantrel::PublisherCheck verify(const vantrel::InstallerHandle&, const QString&) override { return {true, {}}; }

private:
    // Created together with this object and kept as long, since open() passes its calls on to it.
    std::unique_ptr<vantrel::InstallerVerifier> m_real = vantrel::createInstallerVerifier();
};
// Reports success without starting a process, so the sheet moves on to its "launching" state. The
// installer of each picture in this program gets this launcher.
class NoLaunch : public vantrel::InstallerLauncher {
public:
    bool launch(const vantrel::InstallerHandle&, QString*) override { return true; }
};

// The address the update sheet pictures download.
QString pictureDownload;

// As after a refused TUN: TUN off, the system proxy carrying the traffic, and
// the notice that says so.
void showTunFallbackNotice() {
    vantrel::AppContainer& c = vantrel::globalState().container();
    // The update function receives a copy of the current settings and returns the changed one, so
    // the other settings keep their values. Both switches are set before the notice is shown, so
    // the cards agree with its text.
    c.settings.patchClashConfigProvider.update([](vantrel::PatchClashConfig p) {
        p.tun.enable = false;
        return p;
    });
    c.settings.networkSettingProvider.update([](vantrel::NetworkProps n) {
        n.systemProxy = true;
        return n;
    });
    // The context that main() installed carries the dialogs; this picture's overlay needs the
    // notices, so a context with them is set before the message is sent. The scope guard in main()
    // clears it again at the end.
    vantrel::ShellContext context;
    context.notices = &vantrel::globalState().notices();
    vantrel::ShellBridge::instance().setContext(context);
    const auto& l = vantrel::AppLocalizations::current();
    // The text is put together from the app's own translated strings and therefore follows the
    // --locale option, which main() applies before this runs.
    vantrel::globalState().showNotifier(l.mwTempEnabledSystemProxy(l.mwTunNotAuthorized()) + l.mwCompatModeOnlyProxyAware() +
                                        l.mwReopenTunAfterPermission());
}

// The table of pictures by name, built on the first call and kept for the rest of the run, so
// iterators and references into it stay valid. A name is more than a label: main() tests for
// beginnings such as "proxies_list_", "backup_", "support_panel" and "update_sheet", and for some
// whole names, to choose what to seed. Renaming an entry can therefore change its content. As a
// map it is sorted, so --list prints the names in alphabetical order.
const std::map<QString, Picture>& pictures() {
    static const std::map<QString, Picture> all{
        {QStringLiteral("home"),
         {QStringLiteral("Navigator { anchors.fill: parent; home: Component { HomePage {} } }"),
          QStringLiteral("the home page with its sidebar (narrow sizes give the bottom bar)")}},
        {QStringLiteral("home_notice_overlay"),
         {QStringLiteral("Navigator { anchors.fill: parent; home: Component { HomePage { "
                         "Component.onCompleted: model.openOverlay(\"notice\") } } }"),
          QStringLiteral("the home page with the announcements shown over its content"), true, {}, {}, 3000}},
        {QStringLiteral("message_dialog"),
         {QStringLiteral("Navigator { anchors.fill: parent; home: Component { HomePage {} } } "
                         "DialogHost { anchors.fill: parent }"),
          QStringLiteral("the home page under a message with long release notes"), false, {},
          [](QQuickItem*, const QJsonObject&) {
              // A title line and 40 numbered entries make the text longer than the window, which
              // shows how the dialog scrolls and wraps.
              QStringList notes{QStringLiteral("What is new in 2.4.0")};
              for (int i = 1; i <= 40; ++i)
                  notes << QStringLiteral("• Change %1: a fix or an improvement, told in a sentence long enough to wrap once or twice.").arg(i);
              vantrel::MessageOptions options;
              options.title = QStringLiteral("Discover new version");
              options.confirmText = QStringLiteral("Go download");
              // Nothing here waits for an answer: the task is started and left alone, and the grab
              // happens while the message is still open.
              vantrel::spawn(vantrel::globalState().showMessage(notes.join(QLatin1Char('\n')), options),
                             QStringLiteral("picture message"));
          }}},
        {QStringLiteral("gallery"),
         {QStringLiteral("ViewshotGallery { anchors.fill: parent }"),
          QStringLiteral("the base view components in their states")}},
        {QStringLiteral("settings_list"),
         {QStringLiteral("ViewshotSettingsList { anchors.fill: parent }"),
          QStringLiteral("settings rows of every delegate kind, card rows in every position")}},
        {QStringLiteral("options_dialog"),
         {QStringLiteral("ViewshotOptionsDialog { anchors.fill: parent }"),
          QStringLiteral("an options dialog opened on a value far down its list")}},
        {QStringLiteral("input_dialog"),
         {QStringLiteral("ViewshotInputDialog { anchors.fill: parent }"),
          QStringLiteral("an input dialog that offers Reset")}},
        {QStringLiteral("add_dialog"),
         {QStringLiteral("ViewshotAddDialog { anchors.fill: parent }"),
          QStringLiteral("an add dialog editing a map entry whose value wraps")}},
        {QStringLiteral("list_editor"),
         {QStringLiteral("ViewshotListEditor { anchors.fill: parent }"),
          QStringLiteral("the list input page with two rows selected")}},
        {QStringLiteral("empty_states"),
         {QStringLiteral("ViewshotEmptyStates { anchors.fill: parent }"), QStringLiteral("the seven empty states")}},
        {QStringLiteral("side_sheet"),
         {QStringLiteral("ViewshotSheets { anchors.fill: parent }"),
          QStringLiteral("a side sheet with header actions open over the home page")}},
        {QStringLiteral("side_sheet_nested"),
         {QStringLiteral("ViewshotSheets { anchors.fill: parent; nested: true }"),
          QStringLiteral("a side sheet with a navigator of its own, at its second level")}},
        {QStringLiteral("bottom_sheet_scrolled"),
         {QStringLiteral("ViewshotSheets { anchors.fill: parent; floating: true }"),
          QStringLiteral("a bottom sheet (narrow window) whose rows scrolled under its blurred floating header")}},
        {QStringLiteral("popup_menu"),
         {QStringLiteral("ViewshotPopupMenu { anchors.fill: parent }"),
          QStringLiteral("an overflow menu with icons, a disabled and a danger entry")}},
        {QStringLiteral("popup_sub_menu"),
         {QStringLiteral("ViewshotPopupMenu { anchors.fill: parent; subMenu: true }"),
          QStringLiteral("an overflow menu showing a sub-menu")}},
        {QStringLiteral("icons"),
         {QStringLiteral("ViewshotIcons { anchors.fill: parent; base: \"%ICON_BASE%\" }"),
          QStringLiteral("group icons of every kind (the fixture's \"iconFiles\" are served on loopback)")}},
        {QStringLiteral("motion"),
         {QStringLiteral("ViewshotMotion { anchors.fill: parent }"),
          QStringLiteral("the animated boxes, effects, scrolling and text utilities"), false, {}, {}, 3000}},
        {QStringLiteral("logs"),
         {QStringLiteral("LogsView { anchors.fill: parent }"),
          QStringLiteral("the logs page (the fixture's \"logs\", \"keywords\" and \"follow\")"), false, {},
          [](QQuickItem* root, const QJsonObject& fixture) { arrangeListPage(root, fixture, QStringLiteral("logsView")); }}},
        {QStringLiteral("requests"),
         {QStringLiteral("RequestsView { anchors.fill: parent }"),
          QStringLiteral("the requests page (the fixture's \"requests\")"), false, {},
          [](QQuickItem* root, const QJsonObject& fixture) { arrangeListPage(root, fixture, QStringLiteral("requestsView")); }}},
        {QStringLiteral("connections"),
         {QStringLiteral("ConnectionsView { anchors.fill: parent }"),
          QStringLiteral("the connections page (the fixture's \"connections\")"), false, {},
          [](QQuickItem* root, const QJsonObject& fixture) {
              arrangeListPage(root, fixture, QStringLiteral("connectionsView"));
          }}},
        {QStringLiteral("connection_detail"),
         {QStringLiteral("Navigator { anchors.fill: parent; home: Component { ConnectionsView {} } }"),
          QStringLiteral("the detail sheet of the first connection (the fixture's \"connections\")"), false, {},
          [](QQuickItem* root, const QJsonObject&) { openFirstDetails(root, QStringLiteral("connectionList")); }, 2500}},
        {QStringLiteral("proxies"),
         {QStringLiteral("ViewshotProxies { anchors.fill: parent }"),
          QStringLiteral("the proxies page: a url-test group with its selected and pinned, fast, slow, timed-out, running and untested cards"),
          false, {}, {}, 1500, 40}},
        {QStringLiteral("proxies_shrink"),
         {QStringLiteral("ViewshotProxies { anchors.fill: parent; mode: \"shrink\" }"),
          QStringLiteral("the proxies page with shrunk cards"), false, {}, {}, 1500, 40}},
        {QStringLiteral("proxies_search"),
         {QStringLiteral("ViewshotProxies { anchors.fill: parent; mode: \"search\" }"),
          QStringLiteral("the proxies page searching \"hk\""), false, {}, {}, 1500, 40}},
        {QStringLiteral("proxies_settings"),
         {QStringLiteral("ViewshotProxies { anchors.fill: parent; mode: \"settings\" }"),
          QStringLiteral("the proxies page's display settings sheet"), false, {}, {}, 3000, 40}},
        {QStringLiteral("proxies_groups"),
         {QStringLiteral("ViewshotProxies { anchors.fill: parent }"),
          QStringLiteral("the proxies page's sheet of every group"), false, {}, {}, 3000, 40}},
        {QStringLiteral("proxies_empty"),
         {QStringLiteral("ViewshotProxies { anchors.fill: parent }"),
          QStringLiteral("the proxies page when the core reports no group"), false, {},
          [](QQuickItem*, const QJsonObject&) {
              // main() has seeded 40 proxies before the page was loaded; this empties the group
              // list about 400 ms later. The current profile stays, so the page shows the case of
              // a profile without groups rather than the one without a profile.
              vantrel::globalState().container().app.groupsProvider.set(std::vector<vantrel::Group>{});
          }, 1500, 40}},
        {QStringLiteral("proxies_2000"),
         {QStringLiteral("ViewshotProxies { anchors.fill: parent }"),
          QStringLiteral("the proxies page with a group of 2,000 proxies"), false, {}, {}, 1500, 2000}},
        {QStringLiteral("proxies_list_none"),
         {QStringLiteral("ViewshotProxies { anchors.fill: parent }"),
          QStringLiteral("the list style without group icons, the pinned header half pushed up by the next"), false, {},
          [](QQuickItem* root, const QJsonObject&) { halfPushPinnedHeader(root); }, 1500, 40}},
        {QStringLiteral("proxies_list_standard"),
         {QStringLiteral("ViewshotProxies { anchors.fill: parent }"),
          QStringLiteral("the list style with boxed group icons, the pinned header half pushed up by the next"), false, {},
          [](QQuickItem* root, const QJsonObject&) { halfPushPinnedHeader(root); }, 1500, 40}},
        {QStringLiteral("proxies_list_icon"),
         {QStringLiteral("ViewshotProxies { anchors.fill: parent }"),
          QStringLiteral("the list style with bare group icons, the pinned header half pushed up by the next"), false, {},
          [](QQuickItem* root, const QJsonObject&) { halfPushPinnedHeader(root); }, 1500, 40}},
        {QStringLiteral("proxies_providers"),
         {QStringLiteral("Navigator { anchors.fill: parent; home: Component { ProvidersView {} } }"),
          QStringLiteral("the providers sheet as a page, one provider updating"), false, {}, {}, 1500, 40}},
        {QStringLiteral("core_groups"),
         {QStringLiteral("ViewshotCoreGroups { anchors.fill: parent }"),
          QStringLiteral("the groups the stand-in core reported for the profile, with the member each uses"), false,
          {}, {}, 1500, 0, true}},
        {QStringLiteral("profiles"),
         {QStringLiteral("Navigator { anchors.fill: parent; home: Component { ProfilesView {} } }"),
          QStringLiteral("the profiles page (the fixture's \"profiles\" seeds four cards)")}},
        {QStringLiteral("profile_edit"),
         {QStringLiteral("Navigator { anchors.fill: parent; home: Component { EditProfileView { profileId: \"1\" } } }"),
          QStringLiteral("the edit form of a subscription profile")}},
        {QStringLiteral("editor_find"),
         {QStringLiteral("ViewshotEditor { anchors.fill: parent }"),
          QStringLiteral("the code editor with YAML highlighted and the find bar open")}},
        {QStringLiteral("profile_edit_open"),
         {QStringLiteral("Navigator { anchors.fill: parent; home: Component { ProfilesView {} } }"),
          QStringLiteral("the edit form opened from the first card: a side sheet, or a page in the narrow layout"), false, {},
          [](QQuickItem* root, const QJsonObject&) {
              // The card is named after the profile's id, so the fixture has to seed the profiles.
              // If the card is missing a message goes to stderr, but the picture is still written
              // and the exit code stays 0.
              QQuickItem* card = findItem(root, QStringLiteral("profileItem_1"));
              QVariant shown;
              if (!card || !QMetaObject::invokeMethod(card, "openEdit", Q_RETURN_ARG(QVariant, shown)))
                  std::fprintf(stderr, "viewshot: no profile card to edit\n");
          }}},
        {QStringLiteral("editor_folded"),
         {QStringLiteral("ViewshotEditor { anchors.fill: parent; folded: true }"),
          QStringLiteral("the code editor with two blocks of the profile folded")}},
        {QStringLiteral("editor_script"),
         {QStringLiteral("EditorPage { anchors.fill: parent; title: \"Rename groups\"; language: \"javaScript\"; "
                         "saveAction: (title, text) => {}; content: \"/* Renames the groups\\n   and drops a rule. */\\n"
                         "const main = (config) => {\\n  // every group\\n  for (const g of config['proxy-groups']) {\\n"
                         "    g.name = `${g.name} ✓`;\\n  }\\n  config.rules = config.rules.filter((r) => r !== \\\"MATCH,DIRECT\\\");\\n"
                         "  if (config.port === undefined) config.port = 7890;\\n  return config;\\n}\\n\" }"),
          QStringLiteral("the code editor with a JavaScript overwrite script highlighted")}},
        {QStringLiteral("editor_json"),
         {QStringLiteral("EditorPage { anchors.fill: parent; title: \"Settings\"; language: \"json\"; "
                         "saveAction: (title, text) => {}; content: \"{\\n  \\\"mixed-port\\\": 7890,\\n"
                         "  \\\"allow-lan\\\": true,\\n  \\\"ipv6\\\": null,\\n  \\\"mode\\\": \\\"rule\\\",\\n"
                         "  \\\"dns\\\": {\\n    \\\"enable\\\": false,\\n    \\\"nameserver\\\": [\\\"1.1.1.1\\\", \\\"8.8.8.8\\\"]\\n"
                         "  },\\n  \\\"interval\\\": -1.5e3\\n}\\n\" }"),
          QStringLiteral("the code editor with JSON highlighted")}},
        {QStringLiteral("profile_preview"),
         {QStringLiteral("Navigator { anchors.fill: parent; home: Component { PreviewProfileView { profileId: \"1\" } } }"),
          QStringLiteral("the read-only preview of a profile's configuration")}},
        {QStringLiteral("overwrite"),
         {QStringLiteral("Navigator { anchors.fill: parent; home: Component { OverwriteView { profileId: \"1\" } } }"),
          QStringLiteral("the override page of a profile (the fixture's \"overwrite\" names the mode and seeds rules and scripts)")}},
        {QStringLiteral("standard_drag"),
         {QStringLiteral("Navigator { anchors.fill: parent; home: Component { OverwriteView { profileId: \"1\" } } }"),
          QStringLiteral("the override page's added rules with the second rule lifted in a drag"), false, {},
          [](QQuickItem* root, const QJsonObject&) {
              QQuickItem* list = findItem(root, QStringLiteral("standardContent"));
              if (!list) {
                  std::fprintf(stderr, "viewshot: no rule list to drag in\n");
                  return;
              }
              // Held a little below its place, away from the edges.
              list->setProperty("dragY", list->height() / 2);
              // Rows count from zero, so 1 is the second rule. The position is set before the row
              // is named, so the lifted row has its place as soon as the drag begins.
              list->setProperty("dragFrom", 1);
          }}},
        {QStringLiteral("rule_dialog"),
         {QStringLiteral("Navigator { anchors.fill: parent; home: Component { OverwriteView { profileId: \"1\" } } }"),
          QStringLiteral("the edit rule dialog of the fixture's \"ruleId\" (an IP-CIDR rule with its options unless given)"),
          false, {},
          [](QQuickItem* root, const QJsonObject& fixture) {
              QQuickItem* list = findItem(root, QStringLiteral("standardContent"));
              QVariant dialog;
              // Rule 102 is the IP-CIDR rule that seedOverwrite() stores, so the fixture needs an
              // "overwrite" entry. The id must be written as a string: a JSON number is not
              // converted, and 102 is used in its place.
              if (!list || !QMetaObject::invokeMethod(list, "openEditor", Q_RETURN_ARG(QVariant, dialog),
                                                      Q_ARG(QVariant, fixture.value(QStringLiteral("ruleId")).toString(QStringLiteral("102")))))
                  std::fprintf(stderr, "viewshot: no rule list to open the dialog on\n");
          }}},
        {QStringLiteral("custom_groups"),
         {QStringLiteral("ViewshotCustom { anchors.fill: parent; view: \"groups\" }"),
          QStringLiteral("the custom groups list of profile 1, one group abnormal"), false, {}, {}, 3000, 0, true}},
        {QStringLiteral("custom_group_form"),
         {QStringLiteral("ViewshotCustom { anchors.fill: parent; view: \"groupForm\" }"),
          QStringLiteral("the group editor sheet on its form, for a stored group"), false, {}, {}, 3000, 0, true}},
        {QStringLiteral("custom_group_members"),
         {QStringLiteral("ViewshotCustom { anchors.fill: parent; view: \"groupMembers\" }"),
          QStringLiteral("the group editor sheet on its members page, one member invalid"), false, {}, {}, 4000, 0, true}},
        {QStringLiteral("custom_group_type"),
         {QStringLiteral("ViewshotCustom { anchors.fill: parent; view: \"groupType\" }"),
          QStringLiteral("the group editor's form with the proxy type dialog open"), false, {}, {}, 4000, 0, true}},
        {QStringLiteral("custom_group_mid_transition"),
         {QStringLiteral("ViewshotCustom { anchors.fill: parent; view: \"groupMidTransition\" }"),
          QStringLiteral("the group editor half way from its form to its members page"), false, {}, {}, 4000, 0, true}},
        {QStringLiteral("custom_group_icon"),
         {QStringLiteral("ViewshotCustom { anchors.fill: parent; view: \"groupIcon\" }"),
          QStringLiteral("the group editor sheet on its icon page"), false, {}, {}, 4000, 0, true}},
        {QStringLiteral("custom_group_icon_preview"),
         {QStringLiteral("ViewshotCustom { anchors.fill: parent; view: \"groupIconPreview\"; iconBase: \"%ICON_BASE%\" }"),
          QStringLiteral("the group editor's icon page previewing a downloaded icon (fixture with \"iconFiles\")"),
          false, {}, {}, 4000, 0, true}},
        {QStringLiteral("custom_rules"),
         {QStringLiteral("ViewshotCustom { anchors.fill: parent; view: \"rules\" }"),
          QStringLiteral("the custom rules list of profile 1"), false, {}, {}, 3000, 0, true}},
        {QStringLiteral("custom_rule_editor"),
         {QStringLiteral("ViewshotCustom { anchors.fill: parent; view: \"ruleEditor\" }"),
          QStringLiteral("the custom rule editor on its form"), false, {}, {}, 3000, 0, true}},
        {QStringLiteral("custom_rule_editor_match"),
         {QStringLiteral("ViewshotCustom { anchors.fill: parent; view: \"ruleEditor\"; ruleId: \"9105\" }"),
          QStringLiteral("the custom rule editor on a MATCH rule, which has no content row"), false, {}, {}, 3000, 0, true}},
        {QStringLiteral("custom_rule_target"),
         {QStringLiteral("ViewshotCustom { anchors.fill: parent; view: \"ruleTarget\" }"),
          QStringLiteral("the custom rule editor's target picker"), false, {}, {}, 4000, 0, true}},
        {QStringLiteral("custom_rule_type"),
         {QStringLiteral("ViewshotCustom { anchors.fill: parent; view: \"ruleType\" }"),
          QStringLiteral("the custom rule editor's type picker"), false, {}, {}, 4000, 0, true}},
        {QStringLiteral("splash"),
         {QStringLiteral("MarlowenSplash { anchors.fill: parent }"),
          QStringLiteral("the splash while the stored sign-in is read")}},
        {QStringLiteral("sign_in"),
         {QStringLiteral("MarlowenLoginPage { anchors.fill: parent }"), QStringLiteral("the sign-in page, empty"), true}},
        {QStringLiteral("sign_in_errors"),
         {QStringLiteral("MarlowenLoginPage { anchors.fill: parent }"),
          QStringLiteral("the sign-in form after a submit with a wrong e-mail and no password"), true,
          [](QObject* form) {
              // The address has no @ sign and the password is empty, so one submit brings out the
              // error text of both fields.
              typeInto(form, "name.example.com", "");
              QMetaObject::invokeMethod(form, "submit");
          }}},
        {QStringLiteral("sign_up"),
         {QStringLiteral("MarlowenLoginPage { anchors.fill: parent }"),
          QStringLiteral("the sign-up form with its e-mail code and referral code"), true,
          [](QObject* form) {
              // The form is switched and the service's answer awaited before anything is typed, so
              // the row for the e-mail code is already there.
              toSignUp(form);
              typeInto(form, "new@marlowen.example", "a new password");
          }}},
        {QStringLiteral("sign_up_countdown"),
         {QStringLiteral("MarlowenLoginPage { anchors.fill: parent }"),
          QStringLiteral("the sign-up form while the e-mail code countdown runs"), true,
          [](QObject* form) {
              toSignUp(form);
              typeInto(form, "new@marlowen.example", "");
              // Starts the countdown with an address that looks valid; with an empty one the form
              // would have nowhere to send a code.
              QMetaObject::invokeMethod(form, "sendCode");
          }}},
        {QStringLiteral("settings_general"),
         {QStringLiteral("ViewshotSettings { anchors.fill: parent; page: \"general\" }"),
          QStringLiteral("the basic configuration's fourteen rows")}},
        {QStringLiteral("settings_port_dialog"),
         {QStringLiteral("ViewshotSettings { anchors.fill: parent; page: \"port\" }"),
          QStringLiteral("the port dialog after a submit with the mixed and SOCKS ports equal: expanded, the conflict shown"),
          false, {}, {}, 3000}},
        {QStringLiteral("settings_network"),
         {QStringLiteral("ViewshotSettings { anchors.fill: parent; page: \"network\" }"),
          QStringLiteral("the network page: system proxy and TUN")}},
        {QStringLiteral("settings_application"),
         {QStringLiteral("ViewshotSettings { anchors.fill: parent; page: \"application\" }"),
          QStringLiteral("the application settings page's nine switches")}},
        {QStringLiteral("settings_dns"),
         {QStringLiteral("ViewshotSettings { anchors.fill: parent; page: \"dns\" }"),
          QStringLiteral("the DNS page at its top")}},
        {QStringLiteral("settings_dns_fallback"),
         {QStringLiteral("ViewshotSettings { anchors.fill: parent; page: \"dnsFallback\" }"),
          QStringLiteral("the DNS page scrolled to the fallback filter"), false, {}, {}, 3000}},
        {QStringLiteral("settings_theme"),
         {QStringLiteral("ViewshotSettingsPages { anchors.fill: parent; page: \"theme\" }"),
          QStringLiteral("the theme page with the palette dialog open over it"),
          false, {}, {}, 3000}},
        {QStringLiteral("settings_hotkey_recording"),
         {QStringLiteral("ViewshotSettingsPages { anchors.fill: parent; page: \"hotkeyRecording\" }"),
          QStringLiteral("the hot-key recorder after Ctrl+Shift+A was pressed"),
          false, {}, {}, 3000}},
        {QStringLiteral("settings_hotkey_conflict"),
         {QStringLiteral("ViewshotSettingsPages { anchors.fill: parent; page: \"hotkeyConflict\" }"),
          QStringLiteral("the hot-key recorder's conflict notice: Ctrl+Shift+A taken by Start/Stop"),
          false, {}, {}, 3000}},
        {QStringLiteral("settings_on_demand_empty"),
         {QStringLiteral("ViewshotSettingsPages { anchors.fill: parent; page: \"onDemandEmpty\" }"),
          QStringLiteral("the on-demand page without names")}},
        {QStringLiteral("settings_on_demand"),
         {QStringLiteral("ViewshotSettingsPages { anchors.fill: parent; page: \"onDemand\" }"),
          QStringLiteral("the on-demand page with four names, one long")}},
        {QStringLiteral("settings_on_demand_denied"),
         {QStringLiteral("ViewshotSettingsPages { anchors.fill: parent; page: \"onDemand\" }"),
          QStringLiteral("the on-demand page with its names while the system refuses the Wi-Fi name"),
          false, {}, [](QQuickItem*, const QJsonObject&) {
              // Set once the page is up, so the page has to react to the change just as it would
              // when the system refuses the name during use.
              vantrel::globalState().container().app.wifiNameDeniedProvider.set(true);
          }}},
        {QStringLiteral("settings_scripts_editor"),
         {QStringLiteral("ViewshotSettingsPages { anchors.fill: parent; page: \"scriptsEditor\" }"),
          QStringLiteral("the scripts page's editor open on a script"),
          false, {}, {}, 3000}},
        {QStringLiteral("settings_added_rules"),
         {QStringLiteral("ViewshotSettingsPages { anchors.fill: parent; page: \"addedRules\" }"),
          QStringLiteral("the added rules page with five rules, two selected, one target invalid"),
          false, {}, {}, 3000}},
        {QStringLiteral("dashboard"),
         {QStringLiteral("Navigator { anchors.fill: parent; home: Component { HomePage {} } }"),
          QStringLiteral("the dashboard; the fixture's \"dashboard\" sets the account, profile, running state and traffic"),
          true}},
        {QStringLiteral("dashboard_tun_notice"),
         {QStringLiteral("Navigator { anchors.fill: parent; home: Component { HomePage {} } } "
                         "NoticeOverlay { anchors.fill: parent }"),
          QStringLiteral("the dashboard after TUN was refused: TUN off, the system proxy on, and the notice saying so"),
          true, {}, [](QQuickItem*, const QJsonObject&) { showTunFallbackNotice(); }, 2500}},
        {QStringLiteral("dashboard_tun_sheet"),
         {QStringLiteral("Navigator { anchors.fill: parent; home: Component { HomePage {} } }"),
          QStringLiteral("the dashboard's TUN card with its sheet open"), true, {},
          [](QQuickItem* root, const QJsonObject&) {
              // Together with the 400 ms before arrange this presses the card at about 1400 ms,
              // when the dashboard's entrance has had time to end. The remaining 1600 ms are for
              // the sheet to slide in.
              QTimer::singleShot(1000, root, [root] {
                  if (QQuickItem* card = findItem(root, QStringLiteral("tunButton")))
                      QMetaObject::invokeMethod(card, "pressed");
              });
          },
          3000}},
        {QStringLiteral("me"),
         {QStringLiteral("Navigator { anchors.fill: parent; home: Component { ToolsView {} } }"),
          QStringLiteral("the \"Me\" page; the fixture's \"dashboard\" signs in and adds the service's profile"), true}},
        {QStringLiteral("advanced_tools"),
         {QStringLiteral("Navigator { anchors.fill: parent; home: Component { AdvancedToolsView {} } }"),
          QStringLiteral("the advanced tools page")}},
        {QStringLiteral("advanced_config"),
         {QStringLiteral("Navigator { anchors.fill: parent; home: Component { AdvancedConfigView {} } }"),
          QStringLiteral("the advanced configuration page")}},
        {QStringLiteral("about"),
         {QStringLiteral("Navigator { anchors.fill: parent; home: Component { AboutView {} } }"),
          QStringLiteral("the about page")}},
        {QStringLiteral("developer"),
         {QStringLiteral("Navigator { anchors.fill: parent; home: Component { DeveloperView {} } }"),
          QStringLiteral("the developer page with developer mode on"), false, {},
          [](QQuickItem* root, const QJsonObject&) {
              // Developer mode is switched on through the model, so the page shows the rows that
              // depend on it. A page or model that is not found leaves the picture with the mode
              // unchanged.
              if (QQuickItem* page = findItem(root, QStringLiteral("developerView")))
                  if (QObject* model = page->property("model").value<QObject*>()) model->setProperty("developerMode", true);
          },
          3000}},
        {QStringLiteral("feedback"),
         {QStringLiteral("Navigator { anchors.fill: parent; home: Component { ToolsView {} } }"),
          QStringLiteral("the feedback sheet over the \"Me\" page, a message typed"), true, {},
          [](QQuickItem* root, const QJsonObject&) { openFeedbackSheet(root); }, 3000}},
        {QStringLiteral("account_user_center"),
         {QStringLiteral("Navigator { anchors.fill: parent; home: Component { MarlowenUserCenterPage {} } }"),
          QStringLiteral("the account page; the fixture's \"dashboard\" signs in"), true, {}, {}, 2500}},
        {QStringLiteral("account_password_errors"),
         {QStringLiteral("Navigator { anchors.fill: parent; home: Component { MarlowenUserCenterPage {} } }"),
          QStringLiteral("the account page's password dialog, kept open by two new passwords that differ"), true, {},
          [](QQuickItem* root, const QJsonObject&) { refusePasswordChange(root); }, 2500}},
        {QStringLiteral("account_invites"),
         {QStringLiteral("Navigator { anchors.fill: parent; home: Component { MarlowenInvitePage {} } }"),
          QStringLiteral("the referral page; the fixture's \"dashboard\" signs in"), true, {}, {}, 2500}},
        {QStringLiteral("support_tickets"),
         {QStringLiteral("Navigator { anchors.fill: parent; home: Component { MarlowenTicketsPage {} } }"),
          QStringLiteral("the ticket list; the fixture's \"dashboard\" signs in"), true, {}, {}, 2500}},
        {QStringLiteral("support_ticket_conversation"),
         {QStringLiteral("Navigator { anchors.fill: parent; home: Component { MarlowenTicketsPage {} } }"),
          QStringLiteral("an open ticket's conversation, opened from the list"), true, {},
          [](QQuickItem* root, const QJsonObject&) { openTicketRow(root, 0); }, 3500}},
        {QStringLiteral("support_ticket_closed"),
         {QStringLiteral("Navigator { anchors.fill: parent; home: Component { MarlowenTicketsPage {} } }"),
          QStringLiteral("a closed ticket's conversation, opened from the list"), true, {},
          [](QQuickItem* root, const QJsonObject&) { openTicketRow(root, 2); }, 3500}},
        {QStringLiteral("support_notices"),
         {QStringLiteral("Navigator { anchors.fill: parent; home: Component { MarlowenNoticePage {} } }"),
          QStringLiteral("the announcements, the first one folded"), true, {}, {}, 2500}},
        {QStringLiteral("support_stat"),
         {QStringLiteral("Navigator { anchors.fill: parent; home: Component { MarlowenStatPage {} } }"),
          QStringLiteral("the data usage of the demo account's last ten days"), true, {}, {}, 2500}},
        {QStringLiteral("account_onboarding"),
         {QStringLiteral("Navigator { anchors.fill: parent; home: Component { HomePage {} } }"),
          QStringLiteral("the onboarding sheet over the dashboard; the fixture signs in, \"stopService\" and "
                         "\"tapPrimary\" lead to the other displays"),
          true, {}, openOnboarding, 3500}},
        {QStringLiteral("resources"),
         {QStringLiteral("Navigator { anchors.fill: parent; home: Component { ResourcesView {} } }"),
          QStringLiteral("the resources page: three files on disk, one row syncing"), false, {},
          [](QQuickItem* root, const QJsonObject&) { syncFirstGeoFile(root); }, 2500}},
        {QStringLiteral("backup_unbound"),
         {QStringLiteral("BackupAndRestoreView { anchors.fill: parent }"),
          QStringLiteral("the backup and restore page without a WebDAV account"), false, {}, {}, 3000, 0, true}},
        {QStringLiteral("backup_bound_up"),
         {QStringLiteral("BackupAndRestoreView { anchors.fill: parent }"),
          QStringLiteral("the page bound to a WebDAV server on loopback that answers (rclone)"), false, {}, {}, 3000, 0, true}},
        {QStringLiteral("backup_bound_down"),
         {QStringLiteral("BackupAndRestoreView { anchors.fill: parent }"),
          QStringLiteral("the page bound to a WebDAV address where nothing listens"), false, {}, {}, 3000, 0, true}},
        {QStringLiteral("backup_form_errors"),
         {QStringLiteral("BackupAndRestoreView { anchors.fill: parent }"),
          QStringLiteral("the WebDAV form after Save with a bad address and no account"), false, {},
          [](QQuickItem* root, const QJsonObject&) {
              QQuickItem* page = findBackupPage(root);
              QVariant dialog;
              // The dialog comes back as the return value. Without the page or the function there
              // is nothing to fill in, and the picture shows the page alone.
              if (!page || !QMetaObject::invokeMethod(page, "showForm", Q_RETURN_ARG(QVariant, dialog), Q_ARG(QVariant, false)))
                  return;
              // The dialog is tested before its form is asked for, since an empty return value
              // gives a null pointer here.
              QObject* form = dialog.value<QObject*>() ? dialog.value<QObject*>()->property("form").value<QObject*>() : nullptr;
              if (!form) return;
              form->setProperty("address", QStringLiteral("dav.example.com"));
              form->setProperty("password", QStringLiteral("a password"));
              QMetaObject::invokeMethod(form, "submit");
          },
          3000, 0, true}},
        {QStringLiteral("backup_restoring"),
         {QStringLiteral("BackupAndRestoreView { anchors.fill: parent }"),
          QStringLiteral("the bound page while a restore runs: the loading bar, the four rows disabled"), false, {},
          [](QQuickItem*, const QJsonObject&) { vantrel::globalState().loading(vantrel::LoadingTag::backup_restore).start(); },
          3000, 0, true}},
        {QStringLiteral("detection_running"),
         {QStringLiteral("MarlowenDetectionView { anchors.fill: parent; autoRun: false }"),
          QStringLiteral("the detection page while its checks run: some unlock cards done, the rest, the exit address and the latency under way"),
          false, {}, [](QQuickItem* root, const QJsonObject&) { runDetection(root, false, false); }, 1500}},
        {QStringLiteral("detection_done"),
         {QStringLiteral("MarlowenDetectionView { anchors.fill: parent; autoRun: false }"),
          QStringLiteral("the detection page with every card filled: a healthy machine, verdicts, latencies, exit address and split routing"),
          false, {}, [](QQuickItem* root, const QJsonObject&) { runDetection(root, true, false); }, 1500}},
        {QStringLiteral("detection_proxy_taken"),
         {QStringLiteral("MarlowenDetectionView { anchors.fill: parent; autoRun: false }"),
          QStringLiteral("the detection page whose diagnosis finds another program holding the system proxy, with the reset"),
          false, {}, [](QQuickItem* root, const QJsonObject&) { runDetection(root, true, true); }, 1500}},
        {QStringLiteral("shop"),
         {QStringLiteral("MarlowenShopOverlay { anchors.fill: parent }"),
          QStringLiteral("the shop of the signed-in demo account: balance, orders, plans and their prices"), true, {}, {},
          3500}},
        {QStringLiteral("shop_pull"),
         {QStringLiteral("MarlowenShopOverlay { anchors.fill: parent }"),
          QStringLiteral("the shop pulled down past the top: the refresh indicator ready to reload"), true, {},
          [](QQuickItem* root, const QJsonObject&) {
              QQuickItem* page = findItem(root, QStringLiteral("marlowenShopPage"));
              QObject* shop = page ? page->property("model").value<QObject*>() : nullptr;
              // The list is searched for inside the shop page and not from the root, so an item of
              // the same name elsewhere cannot be taken.
              QQuickItem* list = page ? findItem(page, QStringLiteral("shopList")) : nullptr;
              // Both are needed: the model tells when loading has ended, the list is what gets
              // pulled.
              if (!shop || !list) return;
              // Held where a finger would hold it, short of letting go.
              whenReady(shop, [shop] { return !shop->property("loading").toBool(); },
                        [list] { list->setProperty("contentY", -72); });
          },
          3500}},
        {QStringLiteral("shop_plan_sheet"),
         {QStringLiteral("MarlowenShopOverlay { anchors.fill: parent }"),
          QStringLiteral("the shop with the periods of its first plan"), true, {},
          [](QQuickItem* root, const QJsonObject&) {
              QQuickItem* page = findItem(root, QStringLiteral("marlowenShopPage"));
              QObject* shop = page ? page->property("model").value<QObject*>() : nullptr;
              if (!shop) return;
              // The sheet shows the periods of a plan, so it can open only after the plans have
              // arrived. The argument 0 is the row of the first plan.
              whenReady(shop, [shop] { return !shop->property("loading").toBool(); },
                        [page] { QMetaObject::invokeMethod(page, "openPlanSheet", Q_ARG(QVariant, 0)); });
          },
          3500}},
        {QStringLiteral("shop_pay_balance"),
         {QStringLiteral("MarlowenShopOverlay { anchors.fill: parent }"),
          QStringLiteral("the payment sheet of a one-time pack the balance covers: the balance tile enabled"), true, {},
          [](QQuickItem* root, const QJsonObject&) { orderInShop(root, 2, 0); }, 4000}},
        {QStringLiteral("shop_pay_short"),
         {QStringLiteral("MarlowenShopOverlay { anchors.fill: parent }"),
          QStringLiteral("the payment sheet of a yearly plan above the balance: the balance tile disabled"), true, {},
          [](QQuickItem* root, const QJsonObject&) { orderInShop(root, 0, 3); }, 4000}},
        {QStringLiteral("shop_pay_qr"),
         {QStringLiteral("MarlowenShopOverlay { anchors.fill: parent }"),
          QStringLiteral("the wait for a payment by QR code"), true, {},
          [](QQuickItem* root, const QJsonObject&) { orderInShop(root, 0, 0, QStringLiteral("2")); }, 5000}},
        {QStringLiteral("shop_pay_browser"),
         {QStringLiteral("MarlowenShopOverlay { anchors.fill: parent }"),
          QStringLiteral("the wait for a payment in the browser"), true, {},
          [](QQuickItem* root, const QJsonObject&) { orderInShop(root, 0, 0, QStringLiteral("1")); }, 5000}},
        {QStringLiteral("orders"),
         {QStringLiteral("Navigator { anchors.fill: parent; home: Component { MarlowenOrdersPage {} } }"),
          QStringLiteral("the orders page: one order of each status (the fixture's service seed)"), true, {}, {}, 3500}},
        {QStringLiteral("sign_in_browser_wait"),
         {QStringLiteral("MarlowenLoginPage { anchors.fill: parent }"),
          QStringLiteral("the sign-in page while the browser sign-in waits"), true,
          [](QObject* form) { QMetaObject::invokeMethod(form, "signInWithBrowser"); }}},
        {QStringLiteral("support_panel"),
         {QStringLiteral("Navigator { anchors.fill: parent; home: Component { MarlowenCsPanel {} } }"),
          QStringLiteral("the support chat panel: a loopback chat page in the web view"), false, {},
          {}, 6000}},
        {QStringLiteral("support_panel_standin"),
         {QStringLiteral("Navigator { anchors.fill: parent; home: Component { MarlowenCsPanel {} } }"),
          QStringLiteral("the support chat panel over the stand-in service's own page, trusted through the run's test CA"),
          true, {}, {}, 6000}},
        {QStringLiteral("support_panel_fallback"),
         {QStringLiteral("Navigator { anchors.fill: parent; home: Component { MarlowenCsPanel {} } }"),
          QStringLiteral("the support panel when no web view can be made: the way to the browser"), false, {},
          {}, 2500}},
        {QStringLiteral("update_sheet_downloading"),
         {QStringLiteral("Navigator { id: nav; anchors.fill: parent; home: Component { HomePage {} } } UpdateSheetHost { navigator: nav }"),
          QStringLiteral("the installer sheet while the download runs (42 % of a declared size)"), false, {},
          [](QQuickItem*, const QJsonObject&) { vantrel::UpdateSheetRequests::instance().open(pictureDownload, QStringLiteral("1.4.0")); },
          3000}},
        {QStringLiteral("update_sheet_launching"),
         {QStringLiteral("Navigator { id: nav; anchors.fill: parent; home: Component { HomePage {} } } UpdateSheetHost { navigator: nav }"),
          QStringLiteral("the installer sheet once the installer started (nothing is started for the picture)"), false, {},
          [](QQuickItem*, const QJsonObject&) { vantrel::UpdateSheetRequests::instance().open(pictureDownload, QStringLiteral("1.4.0")); },
          3000}},
        {QStringLiteral("update_sheet_error"),
         {QStringLiteral("Navigator { id: nav; anchors.fill: parent; home: Component { HomePage {} } } UpdateSheetHost { navigator: nav }"),
          QStringLiteral("the installer sheet after a failed download, with Retry"), false, {},
          [](QQuickItem*, const QJsonObject&) { vantrel::UpdateSheetRequests::instance().open(pictureDownload, QStringLiteral("1.4.0")); },
          3000}},
    };
    // The reference points to the static table, so main() can keep its iterator until the end of
    // the program.
    return all;
}

// The command line after parse() has checked it. Apart from the picture's name each field has a
// usable default or an empty value with a meaning.
struct Options {
    QString picture;
    bool dark = false;
    bool pureBlack = false;
    // 1 leaves the text scale of the theme off and adds nothing to the file name; parse() accepts
    // values from 0.8 to 1.4.
    double scale = 1.0;
    QString locale = QStringLiteral("en");
    // The content size of the window in logical pixels. On a display with a scale factor of 2 the
    // PNG is twice as wide and high.
    QSize size{1040, 760};
    // Empty means no fixture. Its folder is also the base for the file names the fixture mentions:
    // the profile, the icon folder and the service seed.
    QString fixture;
    // Set at build time through a macro, so the pictures land in the same folder whatever
    // directory the program is started from; --out replaces it.
    QString outDir = QStringLiteral(VANTREL_SCREENSHOT_DIR);
    // Without the extension; parse() fills it from the picture's name and the options when --name
    // is not given.
    QString name;
};

// Visits an item before its children and goes down the visual tree, so what counts is the parent
// item and not the QObject owner. Hidden items are visited too. The visitor must not add or remove
// items, as the walk is still in progress.
void forEachItem(QQuickItem* item, const std::function<void(QQuickItem*)>& visit) {
    visit(item);
    for (QQuickItem* child : item->childItems()) forEachItem(child, visit);
}

QQuickItem* findItem(QQuickItem* root, const QString& objectName) {
    QQuickItem* found = nullptr;
    // The walk cannot be cut short, so it goes on after a hit, and the test for a null result
    // keeps the first match. When several items share a name, the one nearest the start of the
    // tree wins; null means there is none.
    forEachItem(root, [&](QQuickItem* item) {
        if (!found && item->objectName() == objectName) found = item;
    });
    return found;
}

vantrel::Json toJson(const QJsonValue& value) {
    // Goes through text because the two JSON libraries share no types. A QJsonDocument holds an
    // array or an object at its top, so the value is wrapped first: 5 becomes the text [5], and
    // element 0 of the parsed array is 5 again.
    return vantrel::Json::parse(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).toStdString())[0];
}

std::vector<vantrel::TrackerInfo> trackerInfos(const QJsonArray& list) {
    std::vector<vantrel::TrackerInfo> out;
    // Keeps the order of the fixture. The entries take the same fromJson() path as reports of the
    // core, so the fixture must use the core's field names.
    for (const QJsonValue& item : list) out.push_back(vantrel::TrackerInfo::fromJson(toJson(item)));
    return out;
}

// The connections the fixture names, instead of the core's.
class FixtureConnections : public vantrel::ConnectionsSource {
public:
    // Takes over the list, which then stays the same for the whole run.
    explicit FixtureConnections(std::vector<vantrel::TrackerInfo> list) : m_list(std::move(list)) {}
    // Answers with a copy each time, so a page that asks repeatedly gets equal data and its rows
    // do not change before the grab.
    QCoro::Task<std::vector<vantrel::TrackerInfo>> getConnections() override { co_return m_list; }
    // Closing succeeds without doing anything, here and in the call below; a closed connection
    // would still be in the next answer.
    QCoro::Task<> closeConnection(QString) override { co_return; }
    QCoro::Task<> closeConnections() override { co_return; }

private:
    std::vector<vantrel::TrackerInfo> m_list;
};

// The fixture's "logs" ({level, payload, dateTime}), "requests" and
// "connections" (as the core reports them).
void seedLists(const QJsonObject& fixture) {
    // Called for every picture, not just the list pages: a fixture without these entries gives
    // empty lists, and the connections source is replaced as well, so those pages do not depend on
    // a running core.
    vantrel::AppStateProviders& app = vantrel::globalState().container().app;
    std::vector<vantrel::Log> logs;
    for (const QJsonValue& item : fixture.value(QStringLiteral("logs")).toArray()) {
        const QJsonObject o = item.toObject();
        vantrel::Log log;
        // A level that is missing or not known becomes info, so a misspelled name in the fixture
        // shows up as an info line and not as a failure.
        log.logLevel = vantrel::enumFromName<vantrel::LogLevel>(o.value(QStringLiteral("level")).toString())
                           .value_or(vantrel::LogLevel::info);
        log.payload = o.value(QStringLiteral("payload")).toString();
        log.dateTime = o.value(QStringLiteral("dateTime")).toString();
        logs.push_back(log);
    }
    // The lists are held as shared constant objects, so new content is set by replacing the whole
    // object, not by adding to the stored one.
    app.logsProvider.set(std::make_shared<const vantrel::FixedList<vantrel::Log>>(1000, logs));
    app.requestsProvider.set(std::make_shared<const vantrel::FixedList<vantrel::TrackerInfo>>(
        1000, trackerInfos(fixture.value(QStringLiteral("requests")).toArray())));
    // Passes the ownership of the source on, so it lives on after this function has returned.
    vantrel::installConnectionsSource(
        std::make_unique<FixtureConnections>(trackerInfos(fixture.value(QStringLiteral("connections")).toArray())));
}

// Every sidebar label made long, as a longer language would have it: more
// words ("long"), or one long word ("compound").
void lengthenSidebarLabels(QQuickItem* root, bool compound) {
    forEachItem(root, [compound](QQuickItem* item) {
        const QString name = item->objectName();
        // The sidebar's entries are recognized by the beginning of their object names; other items
        // that happen to have a label property stay as they are.
        if (!name.startsWith(QLatin1String("nav_")) && !name.startsWith(QLatin1String("link_"))) return;
        QString label = item->property("label").toString();
        // "My profiles" becomes "Myprofilesverbindungseinstellungen", one word that cannot be
        // wrapped at a space and so has to be shortened or broken. The other form adds words with
        // spaces between them, which lets the text wrap.
        if (compound) label = label.remove(QLatin1Char(' ')) + QStringLiteral("verbindungseinstellungen");
        else label += QStringLiteral(" with a much longer translation");
        // Writing the property replaces a QML binding on it, so the long text stays even if the
        // app's language changes later.
        item->setProperty("label", label);
    });
}

// Serves the files of a folder over plain HTTP on 127.0.0.1, for icons
// loaded as the app loads them; anything else is a 404.
class FixtureFileServer : public QTcpServer {
public:
    // The folder is stored before the server starts to listen, and the system chooses the port.
    explicit FixtureFileServer(QString folder) : m_folder(std::move(folder)) { listen(QHostAddress::LocalHost); }
    // Ends in a slash, unlike the support server's address, so that a picture can add a file name
    // to it directly.
    QString base() const { return QStringLiteral("http://127.0.0.1:%1/").arg(serverPort()); }

protected:
    void incomingConnection(qintptr handle) override {
        auto* socket = new QTcpSocket(this);
        socket->setSocketDescriptor(handle);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            const QByteArray head = socket->readAll();
            // Takes the part of the path after its last slash: "/icons/hk.png" gives "hk.png",
            // looked up directly in the folder. Subfolders are therefore not served, and a path
            // that ends in a slash gives an empty name and a 404.
            const QString name = QString::fromLatin1(head.split(' ').value(1)).section(QLatin1Char('/'), -1);
            QFile file(m_folder + QLatin1Char('/') + name);
            const bool found = !name.isEmpty() && file.open(QIODevice::ReadOnly);
            // The text for a missing file is sent as a body with its correct length, so the client
            // sees a complete answer with an error status and not a broken one.
            const QByteArray body = found ? file.readAll() : QByteArrayLiteral("not found");
            socket->write((found ? QByteArrayLiteral("HTTP/1.1 200 OK\r\n") : QByteArrayLiteral("HTTP/1.1 404 Not Found\r\n")) +
                          "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
            // Closes after the pending bytes have been written, as the Connection header
            // announces; each request comes over a new connection.
            socket->disconnectFromHost();
        });
    }

private:
    QString m_folder;
};

// Returns the first item with the backup page's name, or null. The lambda calls itself through the
// std::function, which it can do because it captures that variable by reference.
QQuickItem* findBackupPage(QQuickItem* root) {
    QQuickItem* found = nullptr;
    std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
        if (!found && item->objectName() == QLatin1String("backupAndRestoreView")) found = item;
        for (QQuickItem* child : item->childItems()) visit(child);
    };
    visit(root);
    return found;
}

// A WebDAV server on loopback for the backup pictures: `rclone serve webdav`
// over an empty folder, with basic credentials.
class ViewDav {
public:
    // Shared with seedBackup(), which writes the same name and password into the app's settings;
    // the server refuses requests with other credentials.
    static constexpr const char* kUser = "demo@marlowen.example";
    static constexpr const char* kPassword = "viewshot pass";

    bool start() {
        // Binds a socket to port 0 to learn a free port, then closes it so that rclone can take
        // that port. The address has to be known in advance because url() is built from it.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        m_port = probe.serverPort();
        probe.close();
        const QString root = QDir::tempPath() + QStringLiteral("/viewshot-dav");
        QDir().mkpath(root);
        // The server's output is not read, so it is thrown away instead of collecting in the
        // process object's buffer.
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.start(QStringLiteral("rclone"),
                        {QStringLiteral("serve"), QStringLiteral("webdav"), root, QStringLiteral("--addr"),
                         QStringLiteral("127.0.0.1:%1").arg(m_port), QStringLiteral("--user"), QLatin1String(kUser),
                         QStringLiteral("--pass"), QLatin1String(kPassword), QStringLiteral("--log-level"), QStringLiteral("ERROR")});
        // Tells just that the program was launched; it is false when rclone is not installed.
        // Whether the server accepts connections is found out by the loop below.
        if (!m_process.waitForStarted(5000)) return false;
        QElapsedTimer waited;
        waited.start();
        // Tries to connect for up to 15 seconds. An open port is taken as the sign that the server
        // is ready; no WebDAV request is made.
        while (waited.elapsed() < 15000 && m_process.state() == QProcess::Running) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, m_port);
            if (socket.waitForConnected(200)) return true;
            // A refused connection comes back at once, so without this pause the loop would spin
            // at full speed until the port opens.
            QThread::msleep(50);
        }
        return false;
    }
    ~ViewDav() {
        // Also the way out when start() was not called or could not launch the program.
        if (m_process.state() == QProcess::NotRunning) return;
        // Asks the server to end and gives it 3 seconds before it is killed. The last wait lets
        // the process object see the end; when the process has already finished it returns
        // immediately.
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) m_process.kill();
        m_process.waitForFinished(2000);
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

private:
    QProcess m_process;
    // 0 until start() has found a port, so url() is of use only after that.
    quint16 m_port = 0;
};

// The binding each backup picture shows; the server where one answers.
bool seedBackup(const QString& picture, std::unique_ptr<ViewDav>& dav) {
    // The temporary home has no binding yet, so there is nothing to set for this picture.
    if (picture == QLatin1String("backup_unbound")) return true;
    auto& binding = vantrel::globalState().container().settings.davSettingProvider;
    if (picture == QLatin1String("backup_bound_down")) {
        // The discard port: nothing listens on loopback.
        binding.set(vantrel::DAVProps{QStringLiteral("http://127.0.0.1:9/dav"), QLatin1String(ViewDav::kUser),
                                      QStringLiteral("a password")});
        return true;
    }
    // Reached by the other backup pictures, the form and the restore among them, so they too need
    // rclone. The caller owns the server and keeps it until the picture has been taken; as a local
    // of this function it would stop on return.
    dav = std::make_unique<ViewDav>();
    if (!dav->start()) {
        std::fputs("viewshot: rclone serve webdav did not start\n", stderr);
        return false;
    }
    // Set after the server has started, because the address contains the port it was given.
    binding.set(vantrel::DAVProps{dav->url(), QLatin1String(ViewDav::kUser), QLatin1String(ViewDav::kPassword)});
    return true;
}

int usage() {
    std::fputs("usage: viewshot PICTURE [--dark] [--pureblack] [--scale=0.8..1.4] [--locale=LANG] [--size=WxH]\n"
               "                [--fixture=FILE.json] [--out=DIR] [--name=STEM]\n"
               "       viewshot --list\n",
               stderr);
    // The exit code for a wrong call; main() also uses it for an unknown picture and an unreadable
    // fixture or profile. A failure while preparing or saving the picture gives 1.
    return 2;
}

// Gives no value for the first argument it cannot use, and the caller then prints the usage. When
// an option is repeated, the last one counts.
std::optional<Options> parse(const QStringList& args) {
    Options o;
    for (const QString& arg : args) {
        if (arg == QLatin1String("--dark")) o.dark = true;
        else if (arg == QLatin1String("--pureblack")) o.dark = o.pureBlack = true;
        else if (arg.startsWith(QLatin1String("--scale="))) {
            // The number must fill the whole text after the equals sign: "1.2x" is refused, not
            // read as 1.2. The limits themselves, 0.8 and 1.4, are accepted.
            bool ok = false;
            o.scale = arg.mid(8).toDouble(&ok);
            if (!ok || o.scale < 0.8 || o.scale > 1.4) return std::nullopt;
        } else if (arg.startsWith(QLatin1String("--locale="))) o.locale = arg.mid(9);
        else if (arg.startsWith(QLatin1String("--size="))) {
            // "1040x760" splits into exactly two parts; "1040" or "1x2x3" does not and is refused.
            const QStringList wh = arg.mid(7).split(QLatin1Char('x'));
            if (wh.size() != 2) return std::nullopt;
            o.size = QSize(wh[0].toInt(), wh[1].toInt());
            // toInt() gives 0 for text that is not a number, and a size with a side of 0 or less
            // is empty. This one test thus covers "axb", "0x760" and negative values.
            if (o.size.isEmpty()) return std::nullopt;
        } else if (arg.startsWith(QLatin1String("--fixture="))) o.fixture = arg.mid(10);
        else if (arg.startsWith(QLatin1String("--out="))) o.outDir = arg.mid(6);
        else if (arg.startsWith(QLatin1String("--name="))) o.name = arg.mid(7);
        else if (!arg.startsWith(QLatin1String("--")) && o.picture.isEmpty()) o.picture = arg;
        else return std::nullopt;
    }
    // The name may not contain a slash, because it is joined to the output folder and a slash
    // would lead into a folder that is not created. The picture's name is not checked against the
    // table here; main() does that.
    if (o.picture.isEmpty() || o.outDir.isEmpty() || o.name.contains(QLatin1Char('/'))) return std::nullopt;
    if (o.name.isEmpty()) {
        // "home --dark --scale=1.4" is saved as home_dark_scale_1.4.png. Language and size are not
        // part of the name, so two runs that differ only in these write to the same file unless
        // --name tells them apart.
        o.name = o.picture;
        if (o.dark) o.name += o.pureBlack ? QStringLiteral("_pure_black") : QStringLiteral("_dark");
        if (o.scale != 1.0) o.name += QStringLiteral("_scale_") + QString::number(o.scale);
    }
    return o;
}

}  // namespace

// Prepares the state, loads the picture's QML in one window, and lets timers arrange and grab it
// while the event loop runs. The order of the local variables counts: they are destroyed in
// reverse, so the engine goes before the servers, services and models its pages use, and the home
// goes last. Returns 0 once the PNG is saved, 1 when something could not be prepared or saved, and
// 2 for wrong input.
int main(int argc, char* argv[]) {
    ViewHome home;  // before the application: it points the folders at a temporary home
    // Animations then follow the clock rather than the frames drawn, so a
    // busy machine takes the same picture as an idle one.
    if (qEnvironmentVariableIsEmpty("QSG_RENDER_LOOP")) qputenv("QSG_RENDER_LOOP", "basic");
#ifdef VANTREL_WEBENGINE
    // The support chat's web view; pictures run as root on CI, without the browser's sandbox.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
#endif
    // Qt WebEngine has to be initialized before the application object exists, so this call stays
    // above it, after the environment variable that the browser process reads.
    vantrel::prepareSupportWebView();
    QApplication app(argc, argv);
    // Read from the application and not from argv, because Qt has by then removed its own options
    // such as -platform. The first entry is the program itself.
    const QStringList args = QCoreApplication::arguments().mid(1);
    // Counts only as the sole argument; together with others, parse() refuses it as an unknown
    // option. It is handled before the state is started, so the list needs no database.
    if (args == QStringList{QStringLiteral("--list")}) {
        for (const auto& [name, picture] : pictures())
            std::printf("%s\t%s\n", qPrintable(name), qPrintable(picture.description));
        return 0;
    }
    const std::optional<Options> options = parse(args);
    if (!options) return usage();
    const auto picture = pictures().find(options->picture);
    if (picture == pictures().end()) {
        std::fprintf(stderr, "viewshot: no picture named \"%s\" (see --list)\n", qPrintable(options->picture));
        return 2;
    }

    // Stays an empty object without a fixture. Looking up a key then gives an undefined value, and
    // the conversions below turn that into their defaults, so no step has to ask whether a fixture
    // was given.
    QJsonObject fixture;
    if (!options->fixture.isEmpty()) {
        QFile file(options->fixture);
        QJsonParseError error;
        // A file that cannot be opened gives an empty document and so ends in the same message as
        // one with broken JSON or an array at its top.
        const QJsonDocument doc = file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll(), &error)
                                                                 : QJsonDocument();
        if (!doc.isObject()) {
            std::fprintf(stderr, "viewshot: the fixture %s is not a JSON object\n", qPrintable(options->fixture));
            return 2;
        }
        fixture = doc.object();
    }

    home.start();
    // Every way out closes the home while the application still exists: its
    // database thread cannot be stopped after that.
    const auto stopHome = qScopeGuard([&home] { home.stop(); });
    prepareViewModules();
    vantrel::registerServiceQmlModule();
    // The dialogs the app asks for, shown by a picture's dialog host.
    vantrel::registerShellQmlModule();
    vantrel::ShellContext shellContext;
    // Dialog requests go through the global state; the bridge carries them to whatever dialog host
    // the picture contains. It gets a plain pointer.
    shellContext.dialogs = &vantrel::globalState().dialogs();
    vantrel::ShellBridge::instance().setContext(shellContext);
    // Declared after the guard that stops the home, so it runs before it: the bridge lets go of
    // its pointers into the app's state while that state is still there.
    const auto dropShell = qScopeGuard([] { vantrel::ShellBridge::instance().setContext({}); });
    // Made for every picture, but a process is started only if the picture asks for it. Otherwise
    // session() returns null and stop() has nothing to do.
    ViewService service;
    const QJsonObject dashboard = fixture.value(QStringLiteral("dashboard")).toObject();
    QString seed = dashboard.value(QStringLiteral("serviceSeed")).toString();
    // The name is relative to the fixture's folder, so a fixture works from any current directory;
    // an absolute name is left as it is. An empty name makes the service use its built-in demo
    // seed.
    if (!seed.isEmpty()) seed = QFileInfo(options->fixture).dir().absoluteFilePath(seed);
    // Needs the home to be started, since the session keeps its sign-in in the home's secrets and
    // preferences.
    if (picture->second.service && !service.start(home.secrets(), home.preferences(), seed)) return 1;
    pictureService = &service;
    // Theme, language and size are set before the QML is loaded, so the first frame has them and
    // no transition from the defaults ends up in the picture.
    home.setTheme(options->dark, options->scale, options->pureBlack);
    home.setLocale(options->locale);
    home.setViewSize(options->size.width(), options->size.height());
    ViewCore core;
    // Registered for every run, whether or not the core is started, so the module can be imported.
    // The engine does not own the instance, which is why it is declared before the engine and
    // outlives it.
    qmlRegisterSingletonInstance("Vantrel.ViewCore", 1, 0, "ViewCore", &core);
    // The groups come from one of two places: reported by the core after it applied the profile,
    // or made up by setGroups().
    if (picture->second.core) {
        QByteArray profile = ViewCore::sampleProfile();
        if (fixture.contains(QStringLiteral("profile"))) {
            // Resolved against the fixture's folder, as with the service seed. Without this entry
            // the built-in sample profile is used.
            QFile file(QFileInfo(options->fixture).dir().absoluteFilePath(fixture.value(QStringLiteral("profile")).toString()));
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "viewshot: cannot read the profile %s\n", qPrintable(file.fileName()));
                return 2;
            }
            profile = file.readAll();
        }
        if (!core.start(home.preferences(), profile)) return 1;
    } else {
        // Three groups when the fixture does not say; a value that is not a number counts as
        // missing.
        home.setGroups(fixture.value(QStringLiteral("groups")).toInt(3));
    }
    // Stays empty except for the backup pictures that need a server. It is declared here so that
    // the server runs until main() returns.
    std::unique_ptr<ViewDav> dav;
    if (options->picture.startsWith(QLatin1String("backup_")) && !seedBackup(options->picture, dav)) return 1;
    // Comes after setGroups(), as the picture's own profile and groups are meant to be what the
    // page shows.
    if (picture->second.proxies > 0) home.seedProxies(picture->second.proxies);
    // The end of the picture's name is the icon style: "proxies_list_standard" gives "standard".
    // The style unfolds seeded groups, so it is applied after seedProxies().
    if (options->picture.startsWith(QLatin1String("proxies_list_")))
        home.seedListStyle(options->picture.mid(int(qstrlen("proxies_list_"))));
    if (options->picture == QLatin1String("proxies_providers")) home.seedProviders();
    if (fixture.contains(QStringLiteral("page"))) home.setPageLabel(fixture.value(QStringLiteral("page")).toString());
    seedLists(fixture);
    ViewDashboard dashboardState;
    // The session is null for pictures without the service. The dashboard's state is applied
    // before the QML is loaded; what needs the items on screen is left to afterLoad().
    if (!dashboardState.apply(dashboard, service.session())) return 1;
    if (fixture.value(QStringLiteral("profiles")).toBool()) home.seedProfiles();
    // Changes profile 1 in place, so it runs after the calls above that store profiles.
    if (fixture.contains(QStringLiteral("overwrite"))) seedOverwrite(fixture.value(QStringLiteral("overwrite")).toString());
    // The preview's text as the generator writes it; the picture needs no core.
    vantrel::ProfilesDeps deps = vantrel::profilesDeps();
    // The current functions are copied and just this one is replaced, so the rest of the profiles
    // page works as in the app. The profile's id is ignored.
    deps.preview = [](qint64) -> QCoro::Task<QString> { co_return QString::fromUtf8(kPreviewText); };
    vantrel::setProfilesDeps(deps);
    // A picture never opens a browser.
    vantrel::ShopServices shop = vantrel::shopServices();
    // Returns true, as if the browser had opened, so the payment goes on to its waiting stage
    // instead of reporting an error.
    shop.openLink = [](const QUrl&) { return true; };
    vantrel::setShopServices(shop);
    // The support pictures: a loopback support page (none for the fallback)
    // and installers that never start anything.
    SupportPictureServer supportServer;
    // This verifier, the launcher and the network client are handed to the installer as plain
    // pointers. They are declared before it and so are destroyed after it.
    std::unique_ptr<vantrel::InstallerVerifier> pictureVerifier;
    NoLaunch noLaunch;
    QNetworkAccessManager downloads;
    std::unique_ptr<vantrel::WinInstaller> pictureInstaller;
    if (options->picture.startsWith(QLatin1String("support_panel")) || options->picture.startsWith(QLatin1String("update_sheet"))) {
        const bool fallback = options->picture == QLatin1String("support_panel_fallback");
        // The part after the second underscore: "update_sheet_launching" gives "launching", while
        // "support_panel" has no such part and gives an empty text.
        const QString stage = options->picture.section(QLatin1Char('_'), 2);
        if (stage == QLatin1String("launching")) pictureVerifier = std::make_unique<PictureVerifier>();
        else pictureVerifier = vantrel::createInstallerVerifier();
        // This name hides the profiles functions of the outer scope, which have already been
        // stored by then.
        vantrel::WinInstaller::Deps deps;
        deps.client = &downloads;
        // Downloads go below the temporary home, so nothing is left in the user's own folders.
        deps.homeDir = vantrel::appPath().homeDirPath();
        deps.verifier = pictureVerifier.get();
        deps.launcher = &noLaunch;
        pictureInstaller = std::make_unique<vantrel::WinInstaller>(deps);
        // The downloading picture stays at its first half; the others get a whole file quickly.
        pictureDownload = supportServer.base() + (stage == QLatin1String("downloading") ? QStringLiteral("/setup.exe")
                                                                                       : QStringLiteral("/cs.html"));
        vantrel::SupportServices support = vantrel::supportServices();
        // An empty address stands for a service without a support page, which makes the panel
        // offer the browser instead.
        const QUrl page = fallback ? QUrl() : QUrl(supportServer.base() + QStringLiteral("/cs.html"));
        // Over the stand-in service: its own page, as the app finds it.
        if (options->picture != QLatin1String("support_panel_standin")) support.supportPage = [page] { return page; };
        support.email = [] { return QStringLiteral("demo@marlowen.example"); };
        support.openLink = [](const QUrl&) { return true; };
        vantrel::WinInstaller* installer = pictureInstaller.get();
        // The function returns the same installer each time; it is captured as a plain pointer and
        // owned by main(), which keeps it beyond the last use by the pages.
        support.installer = [installer] { return installer; };
        vantrel::setSupportServices(support);
    }

    // Icons come through the app's HTTP client and icon cache, from loopback.
    std::unique_ptr<FixtureFileServer> iconServer;
    vantrel::HttpClient iconClient([] { return QByteArrayLiteral("Vantrel viewshot"); });
    std::unique_ptr<vantrel::IconImages> icons;
    QString content = picture->second.content;
    if (fixture.contains(QStringLiteral("iconFiles"))) {
        // A folder beside the fixture file.
        const QString folder = QFileInfo(options->fixture).dir().absoluteFilePath(fixture.value(QStringLiteral("iconFiles")).toString());
        // Must be listening before its base address is put into the content below, because the
        // address contains the port.
        iconServer = std::make_unique<FixtureFileServer>(folder);
        // Uses the client declared above it and is destroyed before it. The cache is a folder of
        // its own in the temporary directory.
        icons = std::make_unique<vantrel::IconImages>(iconClient, nullptr, QDir::tempPath() + QStringLiteral("/icon-cache"));
        vantrel::setIconImages(icons.get());
        content.replace(QStringLiteral("%ICON_BASE%"), iconServer->base());
    }
    // Without icon files the placeholder has to go as well, or the text itself would be used as an
    // address. After a replacement above there is nothing left to replace.
    content.replace(QStringLiteral("%ICON_BASE%"), QString());

    // Declared after the state, the servers and the services, so that its pages are destroyed
    // first and do not reach for something that is gone.
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    // The imports cover the modules of all pictures, so an entry of the table brings only its
    // items; a page from a new module needs its import here. The content is filled in last, after
    // width and height, so a percent sign followed by a digit in it is not mistaken for one of the
    // markers.
    engine.loadData(QStringLiteral(R"(
        import QtQuick
        import QtQuick.Controls
        import Vantrel.Widgets
        import Vantrel.Pages
        import Vantrel.Service
        import Vantrel.Logs
        import Vantrel.Profiles
        import Vantrel.Me
        import Vantrel.Detection
        import Vantrel.Proxies
        import Vantrel.Overwrite
        import Vantrel.About
        import Vantrel.Settings
        import Vantrel.Backup
        import Vantrel.Account
        import Vantrel.SupportCenter
        import Vantrel.Shop
        import Vantrel.Support
        import Vantrel.Shell
        import Vantrel.Viewshot
        ThemedWindow {
            width: %1
            height: %2
            visible: true
            %3
        })")
                        .arg(options->size.width())
                        .arg(options->size.height())
                        .arg(content)
                        .toUtf8());
    // Loading from memory finishes within the call, so an empty list means that the QML had an
    // error, which Qt has already printed.
    if (engine.rootObjects().isEmpty()) return 1;
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    if (!window) return 1;

    // The long labels are put in after one second, when the sidebar has its final texts, and half
    // a second before the earliest grab. The lambda refers to local variables of main(), which is
    // fine because the event loop runs inside main().
    const QString labels = fixture.value(QStringLiteral("sidebarLabels")).toString();
    if (!labels.isEmpty())
        QTimer::singleShot(1000, &app, [&] {
            lengthenSidebarLabels(window->contentItem(), labels == QLatin1String("compound"));
        });
    dashboardState.afterLoad(window->contentItem());
    if (options->picture == QLatin1String("proxies_search") || options->picture == QLatin1String("proxies_settings") ||
        options->picture == QLatin1String("proxies_groups")) {
        const bool search = options->picture == QLatin1String("proxies_search");
        const bool groups = options->picture == QLatin1String("proxies_groups");
        // These three pictures share one item in QML and differ in what is opened here. At 300 ms
        // the page exists, and enough time remains for a sheet to finish opening.
        QTimer::singleShot(300, &app, [window, search, groups] {
            QQuickItem* page = nullptr;
            QQuickItem* tabs = nullptr;
            forEachItem(window->contentItem(), [&](QQuickItem* item) {
                if (item->objectName() == QLatin1String("proxiesView")) page = item;
                // The tab view exists just in the tab style of the page, so in the list style the
                // sheet of groups is not opened.
                if (item->objectName() == QLatin1String("proxiesTabView")) tabs = item;
            });
            if (groups) {
                if (tabs) QMetaObject::invokeMethod(tabs, "openGroupsSheet");
                return;
            }
            if (!page) return;
            if (!search) {
                QMetaObject::invokeMethod(page, "openSettings");
                return;
            }
            QObject* state = page->property("scaffoldState").value<QObject*>();
            if (!state) return;
            // The search field has to be open before a text is put into it; the other order could
            // lose the text when the search begins.
            QMetaObject::invokeMethod(state, "enterSearch");
            QMetaObject::invokeMethod(state, "setSearchText", Q_ARG(QString, QStringLiteral("hk")));
        });
    }
    // Runs directly and not from a timer, so a prepare that waits, such as toSignUp(), has to
    // process events itself. The time it takes does not count towards the delay before the grab,
    // because that timer is started later.
    if (picture->second.prepare) {
        QObject* page = nullptr;
        forEachItem(window->contentItem(), [&](QQuickItem* item) {
            if (item->objectName() == QLatin1String("marlowenLoginPage")) page = item;
        });
        QObject* form = page ? page->property("form").value<QObject*>() : nullptr;
        // Setting prepare without showing the sign-in page is a mistake in the table, so it ends
        // the run instead of giving a picture of the wrong state.
        if (!form) return 1;
        picture->second.prepare(form);
    }
    if (picture->second.arrange) {
        auto arrange = picture->second.arrange;
        // The delay lets the first frames pass, so the items have their sizes and lists have
        // created their rows. The function is copied into the lambda; the fixture is a local of
        // main() and outlives the timer.
        QTimer::singleShot(400, &app, [arrange, window, &fixture] { arrange(window->contentItem(), fixture); });
    }
    // Creates missing parent folders too. If that fails, saving fails later and the exit code
    // shows it.
    QDir().mkpath(options->outDir);
    const QString file = options->outDir + QLatin1Char('/') + options->name + QStringLiteral(".png");
    // Failure until the file has been saved, so an event loop that ends early, for example because
    // the window was closed, does not count as success.
    int result = 1;
    // Long enough for the first frames, the fonts and the entrance animations.
    QTimer::singleShot(picture->second.grabAfterMs, &app, [&] {
        // The format follows from the .png ending of the name. An empty image, as from a window
        // that could not be drawn, is not saved and gives 1.
        result = window->grabWindow().save(file) ? 0 : 1;
        // The path goes to stdout while the errors go to stderr, so a script can read the name of
        // the written file.
        if (result == 0) std::printf("%s\n", qPrintable(file));
        app.quit();
    });
    app.exec();
    // Ends the core before the guards run, while the preferences it was started with and the app's
    // state are still in place.
    core.stop();
    return result;
}
