// Entry point of the support views' tests: the app's state in a fresh
// temporary home, the web engine set up before the application, and the QML
// modules the panel and the sheet use.

#include <QApplication>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "view_home.h"
#include "views/support/support_services.h"

int main(int argc, char** argv) {
    ViewHome home;  // before the application: it points the folders at a temporary home
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Tests run as root on CI, where the browser's sandbox cannot start.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    vantrel::prepareSupportWebView();
    QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));
    QApplication app(argc, argv);
    home.start();
    prepareViewModules();
    ::testing::InitGoogleMock(&argc, argv);
    const int result = RUN_ALL_TESTS();
    home.stop();
    return result;
}
