// The baseline of the start-up benchmark: a minimal Qt Quick Controls window
// in the app's style, started the same way as the app.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QQmlApplicationEngine engine;
    engine.loadData(R"(
import QtQuick
import QtQuick.Controls
ApplicationWindow {
    width: 1040
    height: 760
    visible: true
    title: "baseline"
    Label { anchors.centerIn: parent; text: "baseline" }
}
)");
    if (engine.rootObjects().isEmpty()) return 1;
    return QGuiApplication::exec();
}
