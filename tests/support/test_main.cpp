// Entry point of every test executable: a fresh temporary home for the
// process, offscreen rendering, and a QApplication so timers, workers and
// windows all work.

#include <cstdlib>
#include <optional>
#include <utility>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include "support/temp_home.h"
#include <gtest/gtest.h>

#include "common/timings.h"
#include "l10n/locale_name.h"
#include "providers/global_state.h"

namespace {

// ctest runs one test a process. Run whole, an executable gives every test
// after the first what a process of its own would find: an empty home (at
// the same path, which the app looked up once) and no app state started.
class FreshStartForEachTest : public ::testing::EmptyTestEventListener {
public:
    explicit FreshStartForEachTest(QString home) : m_home(std::move(home)) {}

    void OnTestStart(const ::testing::TestInfo&) override {
        if (!std::exchange(m_firstDone, true)) return;
        vantrel::globalState().release();
        vantrel::timings() = vantrel::Timings{};
        vantrel::setCurrentLocaleName(QStringLiteral("en_US"));
        if (m_home.isEmpty()) return;
        for (const QFileInfo& entry :
             QDir(m_home).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            if (entry.isDir() && !entry.isSymLink()) QDir(entry.filePath()).removeRecursively();
            else QFile::remove(entry.filePath());
        }
        vantrel::test::useTemporaryHome(m_home);
    }

private:
    QString m_home;  // empty: the home belongs to whoever started this process
    bool m_firstDone = false;
};

}  // namespace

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
    ::testing::UnitTest::GetInstance()->listeners().Append(
        new FreshStartForEachTest(home ? home->path() : QString()));
    return RUN_ALL_TESTS();
}
