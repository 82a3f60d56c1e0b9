// Draws the home page in a 1040×760 window into the PNG file named on the
// command line, for a person to look at. Run under a real X server (or
// xvfb-run) with QT_QPA_PLATFORM=xcb: offscreen leaves out parts of Material.
// Options after the file: "mobile" (the narrow layout), "dark", "pureblack"
// (dark with pure black) and "scale=1.4" (a text scale).

#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>

#include "common/num_ext.h"
#include "providers/app_container.h"
#include "providers/global_state.h"
#include "shell/measure.h"
#include "view_home.h"

using namespace vantrel;

int main(int argc, char* argv[]) {
    ViewHome home;
    QApplication app(argc, argv);
    if (argc < 2) {
        qWarning("usage: home_screenshot FILE.png [mobile] [dark] [pureblack] [scale=1.4]");
        return 2;
    }
    home.start();
    prepareViewModules();
    const QStringList options = QCoreApplication::arguments().mid(2);
    const bool mobile = options.contains("mobile");
    const bool pureBlack = options.contains("pureblack");
    const bool dark = pureBlack || options.contains("dark");
    double scale = 1.0;
    for (const QString& option : options)
        if (option.startsWith("scale=")) scale = option.mid(6).toDouble();
    const int width = mobile ? 420 : 1040;
    home.setViewSize(width, 760);
    home.setGroups(3);
    // What the theme manager does with these settings in the app.
    globalState().container().settings.themeSettingProvider.update([&](ThemeProps t) {
        t.themeMode = dark ? ThemeMode::dark : ThemeMode::light;
        t.pureBlack = pureBlack;
        t.textScale = TextScale{scale != 1.0, scale};
        return t;
    });
    const double textScale = appTextScale(globalState().container().settings.themeSettingProvider().textScale);
    vantrel::setTextScale(textScale);
    const int fontPixels = Measure(textScale).font("bodyMedium").pixelSize();

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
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
            font.pixelSize: %3
            Binding { target: Scheme; property: "dark"; value: %2 }
            Navigator {
                anchors.fill: parent
                home: Component { HomePage {} }
            }
        })")
                        .arg(width)
                        .arg(dark ? "true" : "false")
                        .arg(fontPixels)
                        .toUtf8());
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
