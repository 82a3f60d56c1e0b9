#include <QApplication>
#include <QQmlApplicationEngine>

#include "app/main_window.h"

int main(int argc, char* argv[]) {
    vantrel::setApplicationIdentity();
    // QApplication (not QGuiApplication): the tray icon needs the widgets module.
    QApplication app(argc, argv);
    vantrel::setApplicationStyle();
    QQmlApplicationEngine engine;
    if (!vantrel::loadMainWindow(engine)) return 1;
    return app.exec();
}
