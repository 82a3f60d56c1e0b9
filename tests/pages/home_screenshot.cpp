// Draws the home page in a 1040×760 window into the PNG file named on the
// command line, for a person to look at. Run under a real X server (or
// xvfb-run) with QT_QPA_PLATFORM=xcb: offscreen leaves out parts of Material.

#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>

#include "view_home.h"

int main(int argc, char* argv[]) {
    ViewHome home;
    QApplication app(argc, argv);
    if (argc < 2) {
        qWarning("usage: home_screenshot FILE.png [mobile]");
        return 2;
    }
    home.start();
    prepareViewModules();
    const bool mobile = argc > 2 && QByteArray(argv[2]) == "mobile";
    const int width = mobile ? 420 : 1040;
    home.setViewSize(width, 760);
    home.setGroups(3);

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.loadData(QStringLiteral(R"(
        import QtQuick
        import QtQuick.Controls
        import Vantrel.Widgets
        import Vantrel.Pages
        ApplicationWindow {
            width: %1
            height: 760
            visible: true
            Navigator {
                anchors.fill: parent
                home: Component { HomePage {} }
            }
        })").arg(width).toUtf8());
    if (engine.rootObjects().isEmpty()) return 1;
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    const QString file = QString::fromLocal8Bit(argv[1]);
    int result = 1;
    // Long enough for the first frames and the fonts.
    QTimer::singleShot(1500, &app, [&] {
        result = window->grabWindow().save(file) ? 0 : 1;
        app.quit();
    });
    app.exec();
    home.stop();
    return result;
}
