// Entry point of every test executable: a fresh temporary home for the
// process, offscreen rendering, and a QApplication so timers, workers and
// windows all work.

#include <cstdlib>
#include <optional>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include "support/temp_home.h"
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // A test that starts this program again (a second run of the app) hands it its own home.
    const QString given = qEnvironmentVariable("VANTREL_TEST_HOME");
    std::optional<QTemporaryDir> home;
    if (given.isEmpty()) {
        home.emplace(QDir::tempPath() + QStringLiteral("/vantrel-test-XXXXXX"));
        if (!home->isValid()) return 2;
    }
    vantrel::test::useTemporaryHome(given.isEmpty() ? home->path() : given);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

    QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));
    QApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
