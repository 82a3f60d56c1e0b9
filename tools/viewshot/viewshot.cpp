// Draws one named page, sheet or dialog into a PNG for a person to look at,
// in a seeded temporary home. Run under a real X server (or xvfb-run) with
// QT_QPA_PLATFORM=xcb: offscreen leaves out parts of Material.
//
//   viewshot PICTURE [--dark] [--scale=1.4] [--locale=ja] [--size=1040x760]
//            [--fixture=FILE.json] [--out=DIR] [--name=FILE_STEM]
//
// `viewshot --list` names the pictures it knows.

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
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include "network/http_client.h"
#include "view_home.h"
#include "widgets/models/icon_images.h"
#include "view_service.h"
#include "views/profiles/profiles_views.h"
#include "views/service/service_views.h"

namespace {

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

struct Picture {
    // The window's content, inside a ThemedWindow.
    QString content;
    QString description;
    // Over the stand-in service, and what to do to the sign-in form once drawn.
    bool service = false;
    std::function<void(QObject* form)> prepare = {};
};

void typeInto(QObject* form, const char* email, const char* password) {
    form->setProperty("email", QString::fromLatin1(email));
    form->setProperty("password", QString::fromLatin1(password));
}

// The sign-up form, once the service said whether it asks for an e-mail code.
void toSignUp(QObject* form) {
    form->setProperty("signUpMode", true);
    QElapsedTimer clock;
    clock.start();
    while (!form->property("codeRequired").toBool() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

const std::map<QString, Picture>& pictures() {
    static const std::map<QString, Picture> all{
        {QStringLiteral("home"),
         {QStringLiteral("Navigator { anchors.fill: parent; home: Component { HomePage {} } }"),
          QStringLiteral("the home page with its sidebar (narrow sizes give the bottom bar)")}},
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
          QStringLiteral("the animated boxes, effects, scrolling and text utilities")}},
        {QStringLiteral("profiles"),
         {QStringLiteral("Navigator { anchors.fill: parent; home: Component { ProfilesView {} } }"),
          QStringLiteral("the profiles page (the fixture's \"profiles\" seeds four cards)")}},
        {QStringLiteral("profile_edit"),
         {QStringLiteral("Navigator { anchors.fill: parent; home: Component { EditProfileView { profileId: \"1\" } } }"),
          QStringLiteral("the edit form of a subscription profile")}},
        {QStringLiteral("editor_find"),
         {QStringLiteral("ViewshotEditor { anchors.fill: parent }"),
          QStringLiteral("the code editor with YAML highlighted and the find bar open")}},
        {QStringLiteral("profile_preview"),
         {QStringLiteral("Navigator { anchors.fill: parent; home: Component { PreviewProfileView { profileId: \"1\" } } }"),
          QStringLiteral("the read-only preview of a profile's configuration")}},
        {QStringLiteral("splash"),
         {QStringLiteral("MarlowenSplash { anchors.fill: parent }"),
          QStringLiteral("the splash while the stored sign-in is read")}},
        {QStringLiteral("sign_in"),
         {QStringLiteral("MarlowenLoginPage { anchors.fill: parent }"), QStringLiteral("the sign-in page, empty"), true}},
        {QStringLiteral("sign_in_errors"),
         {QStringLiteral("MarlowenLoginPage { anchors.fill: parent }"),
          QStringLiteral("the sign-in form after a submit with a wrong e-mail and no password"), true,
          [](QObject* form) {
              typeInto(form, "name.example.com", "");
              QMetaObject::invokeMethod(form, "submit");
          }}},
        {QStringLiteral("sign_up"),
         {QStringLiteral("MarlowenLoginPage { anchors.fill: parent }"),
          QStringLiteral("the sign-up form with its e-mail code and referral code"), true,
          [](QObject* form) {
              toSignUp(form);
              typeInto(form, "new@marlowen.example", "a new password");
          }}},
        {QStringLiteral("sign_up_countdown"),
         {QStringLiteral("MarlowenLoginPage { anchors.fill: parent }"),
          QStringLiteral("the sign-up form while the e-mail code countdown runs"), true,
          [](QObject* form) {
              toSignUp(form);
              typeInto(form, "new@marlowen.example", "");
              QMetaObject::invokeMethod(form, "sendCode");
          }}},
        {QStringLiteral("sign_in_browser_wait"),
         {QStringLiteral("MarlowenLoginPage { anchors.fill: parent }"),
          QStringLiteral("the sign-in page while the browser sign-in waits"), true,
          [](QObject* form) { QMetaObject::invokeMethod(form, "signInWithBrowser"); }}},
    };
    return all;
}

struct Options {
    QString picture;
    bool dark = false;
    bool pureBlack = false;
    double scale = 1.0;
    QString locale = QStringLiteral("en");
    QSize size{1040, 760};
    QString fixture;
    QString outDir = QStringLiteral(VANTREL_SCREENSHOT_DIR);
    QString name;
};

void forEachItem(QQuickItem* item, const std::function<void(QQuickItem*)>& visit) {
    visit(item);
    for (QQuickItem* child : item->childItems()) forEachItem(child, visit);
}

// Every sidebar label made long, as a longer language would have it: more
// words ("long"), or one long word ("compound").
void lengthenSidebarLabels(QQuickItem* root, bool compound) {
    forEachItem(root, [compound](QQuickItem* item) {
        const QString name = item->objectName();
        if (!name.startsWith(QLatin1String("nav_")) && !name.startsWith(QLatin1String("link_"))) return;
        QString label = item->property("label").toString();
        if (compound) label = label.remove(QLatin1Char(' ')) + QStringLiteral("verbindungseinstellungen");
        else label += QStringLiteral(" with a much longer translation");
        item->setProperty("label", label);
    });
}

// Serves the files of a folder over plain HTTP on 127.0.0.1, for icons
// loaded as the app loads them; anything else is a 404.
class FixtureFileServer : public QTcpServer {
public:
    explicit FixtureFileServer(QString folder) : m_folder(std::move(folder)) { listen(QHostAddress::LocalHost); }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1/").arg(serverPort()); }

protected:
    void incomingConnection(qintptr handle) override {
        auto* socket = new QTcpSocket(this);
        socket->setSocketDescriptor(handle);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            const QByteArray head = socket->readAll();
            const QString name = QString::fromLatin1(head.split(' ').value(1)).section(QLatin1Char('/'), -1);
            QFile file(m_folder + QLatin1Char('/') + name);
            const bool found = !name.isEmpty() && file.open(QIODevice::ReadOnly);
            const QByteArray body = found ? file.readAll() : QByteArrayLiteral("not found");
            socket->write((found ? QByteArrayLiteral("HTTP/1.1 200 OK\r\n") : QByteArrayLiteral("HTTP/1.1 404 Not Found\r\n")) +
                          "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
            socket->disconnectFromHost();
        });
    }

private:
    QString m_folder;
};

int usage() {
    std::fputs("usage: viewshot PICTURE [--dark] [--pureblack] [--scale=0.8..1.4] [--locale=LANG] [--size=WxH]\n"
               "                [--fixture=FILE.json] [--out=DIR] [--name=STEM]\n"
               "       viewshot --list\n",
               stderr);
    return 2;
}

std::optional<Options> parse(const QStringList& args) {
    Options o;
    for (const QString& arg : args) {
        if (arg == QLatin1String("--dark")) o.dark = true;
        else if (arg == QLatin1String("--pureblack")) o.dark = o.pureBlack = true;
        else if (arg.startsWith(QLatin1String("--scale="))) {
            bool ok = false;
            o.scale = arg.mid(8).toDouble(&ok);
            if (!ok || o.scale < 0.8 || o.scale > 1.4) return std::nullopt;
        } else if (arg.startsWith(QLatin1String("--locale="))) o.locale = arg.mid(9);
        else if (arg.startsWith(QLatin1String("--size="))) {
            const QStringList wh = arg.mid(7).split(QLatin1Char('x'));
            if (wh.size() != 2) return std::nullopt;
            o.size = QSize(wh[0].toInt(), wh[1].toInt());
            if (o.size.isEmpty()) return std::nullopt;
        } else if (arg.startsWith(QLatin1String("--fixture="))) o.fixture = arg.mid(10);
        else if (arg.startsWith(QLatin1String("--out="))) o.outDir = arg.mid(6);
        else if (arg.startsWith(QLatin1String("--name="))) o.name = arg.mid(7);
        else if (!arg.startsWith(QLatin1String("--")) && o.picture.isEmpty()) o.picture = arg;
        else return std::nullopt;
    }
    if (o.picture.isEmpty() || o.outDir.isEmpty() || o.name.contains(QLatin1Char('/'))) return std::nullopt;
    if (o.name.isEmpty()) {
        o.name = o.picture;
        if (o.dark) o.name += o.pureBlack ? QStringLiteral("_pure_black") : QStringLiteral("_dark");
        if (o.scale != 1.0) o.name += QStringLiteral("_scale_") + QString::number(o.scale);
    }
    return o;
}

}  // namespace

int main(int argc, char* argv[]) {
    ViewHome home;  // before the application: it points the folders at a temporary home
    // Animations then follow the clock rather than the frames drawn, so a
    // busy machine takes the same picture as an idle one.
    if (qEnvironmentVariableIsEmpty("QSG_RENDER_LOOP")) qputenv("QSG_RENDER_LOOP", "basic");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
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

    QJsonObject fixture;
    if (!options->fixture.isEmpty()) {
        QFile file(options->fixture);
        QJsonParseError error;
        const QJsonDocument doc = file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll(), &error)
                                                                 : QJsonDocument();
        if (!doc.isObject()) {
            std::fprintf(stderr, "viewshot: the fixture %s is not a JSON object\n", qPrintable(options->fixture));
            return 2;
        }
        fixture = doc.object();
    }

    home.start();
    prepareViewModules();
    vantrel::registerServiceQmlModule();
    ViewService service;
    if (picture->second.service && !service.start(home.secrets(), home.preferences())) return 1;
    home.setTheme(options->dark, options->scale, options->pureBlack);
    home.setLocale(options->locale);
    home.setViewSize(options->size.width(), options->size.height());
    home.setGroups(fixture.value(QStringLiteral("groups")).toInt(3));
    if (fixture.contains(QStringLiteral("page"))) home.setPageLabel(fixture.value(QStringLiteral("page")).toString());
    if (fixture.value(QStringLiteral("profiles")).toBool()) home.seedProfiles();
    // The preview's text as the generator writes it; the picture needs no core.
    vantrel::ProfilesDeps deps = vantrel::profilesDeps();
    deps.preview = [](qint64) -> QCoro::Task<QString> { co_return QString::fromUtf8(kPreviewText); };
    vantrel::setProfilesDeps(deps);

    // Icons come through the app's HTTP client and icon cache, from loopback.
    std::unique_ptr<FixtureFileServer> iconServer;
    vantrel::HttpClient iconClient([] { return QByteArrayLiteral("Vantrel viewshot"); });
    std::unique_ptr<vantrel::IconImages> icons;
    QString content = picture->second.content;
    if (fixture.contains(QStringLiteral("iconFiles"))) {
        // A folder beside the fixture file.
        const QString folder = QFileInfo(options->fixture).dir().absoluteFilePath(fixture.value(QStringLiteral("iconFiles")).toString());
        iconServer = std::make_unique<FixtureFileServer>(folder);
        icons = std::make_unique<vantrel::IconImages>(iconClient, nullptr, QDir::tempPath() + QStringLiteral("/icon-cache"));
        vantrel::setIconImages(icons.get());
        content.replace(QStringLiteral("%ICON_BASE%"), iconServer->base());
    }
    content.replace(QStringLiteral("%ICON_BASE%"), QString());

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.loadData(QStringLiteral(R"(
        import QtQuick
        import QtQuick.Controls
        import Vantrel.Widgets
        import Vantrel.Pages
        import Vantrel.Service
        import Vantrel.Profiles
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
    if (engine.rootObjects().isEmpty()) return 1;
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    if (!window) return 1;

    const QString labels = fixture.value(QStringLiteral("sidebarLabels")).toString();
    if (!labels.isEmpty())
        QTimer::singleShot(1000, &app, [&] {
            lengthenSidebarLabels(window->contentItem(), labels == QLatin1String("compound"));
        });
    if (picture->second.prepare) {
        QObject* page = nullptr;
        forEachItem(window->contentItem(), [&](QQuickItem* item) {
            if (item->objectName() == QLatin1String("marlowenLoginPage")) page = item;
        });
        QObject* form = page ? page->property("form").value<QObject*>() : nullptr;
        if (!form) return 1;
        picture->second.prepare(form);
    }
    QDir().mkpath(options->outDir);
    const QString file = options->outDir + QLatin1Char('/') + options->name + QStringLiteral(".png");
    int result = 1;
    // Long enough for the first frames, the fonts and the entrance animations.
    QTimer::singleShot(1500, &app, [&] {
        result = window->grabWindow().save(file) ? 0 : 1;
        if (result == 0) std::printf("%s\n", qPrintable(file));
        app.quit();
    });
    app.exec();
    home.stop();
    return result;
}
