// Draws the home page in a 1040×760 window into the PNG file named on the
// command line, for a person to look at. Run under a real X server (or
// xvfb-run) with QT_QPA_PLATFORM=xcb: offscreen leaves out parts of Material.
// Options after the file name: "mobile" (the narrow layout), "dark",
// "scale=<text scale>", "locale=<locale>" (such as "ja" or "ru"), and "long" or
// "compound" (every sidebar label made long, as a longer language would have
// it: more words, or one long word).

#include <functional>

#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include "view_home.h"

namespace {

void forEachItem(QQuickItem* item, const std::function<void(QQuickItem*)>& visit) {
    visit(item);
    for (QQuickItem* child : item->childItems()) forEachItem(child, visit);
}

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

}  // namespace

int main(int argc, char* argv[]) {
    ViewHome home;
    QApplication app(argc, argv);
    if (argc < 2) {
        qWarning("usage: home_screenshot FILE.png [mobile] [dark] [scale=1.4] [locale=ru] [long|compound]");
        return 2;
    }
    bool mobile = false;
    bool dark = false;
    bool longLabels = false;
    bool compound = false;
    double scale = 1.0;
    QString locale;
    for (int i = 2; i < argc; ++i) {
        const QByteArray option(argv[i]);
        if (option == "mobile") mobile = true;
        else if (option == "dark") dark = true;
        else if (option == "long") longLabels = true;
        else if (option == "compound") longLabels = compound = true;
        else if (option.startsWith("scale=")) scale = option.mid(6).toDouble();
        else if (option.startsWith("locale=")) locale = QString::fromLatin1(option.mid(7));
        else {
            qWarning("unknown option: %s", argv[i]);
            return 2;
        }
    }
    if (scale < 0.8 || scale > 1.4) {
        qWarning("the text scale runs from 0.8 to 1.4");
        return 2;
    }
    home.start();
    if (!locale.isEmpty()) home.setLocale(locale);
    prepareViewModules();
    const int width = mobile ? 420 : 1040;
    home.setViewSize(width, 760);
    home.setGroups(3);

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    // The text scale reaches the views as the window's font, as in the app.
    engine.loadData(QStringLiteral(R"(
        import QtQuick
        import QtQuick.Controls
        import QtQuick.Controls.Material
        import Vantrel.Widgets
        import Vantrel.Pages
        ApplicationWindow {
            width: %1
            height: 760
            visible: true
            Material.theme: %2 ? Material.Dark : Material.Light
            font.pixelSize: 14 * %3
            Binding { target: Scheme; property: "dark"; value: %2 }
            Navigator {
                anchors.fill: parent
                home: Component { HomePage {} }
            }
        })")
                        .arg(width)
                        .arg(dark ? QStringLiteral("true") : QStringLiteral("false"))
                        .arg(scale)
                        .toUtf8());
    if (engine.rootObjects().isEmpty()) return 1;
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    const QString file = QString::fromLocal8Bit(argv[1]);
    int result = 1;
    if (longLabels) QTimer::singleShot(1000, &app, [&] { lengthenSidebarLabels(window->contentItem(), compound); });
    // Long enough for the first frames and the fonts.
    QTimer::singleShot(1500, &app, [&] {
        result = window->grabWindow().save(file) ? 0 : 1;
        app.quit();
    });
    app.exec();
    home.stop();
    return result;
}
