// The about page's developer-mode taps and the developer page's actions,
// over the app's settings in a temporary home.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QUrl>

#include "core_test_support.h"
#include "providers/global_state.h"
#include "settings_rig.h"
#include "views/about/about_models.h"

using namespace vantrel;
using namespace vantrel::test;
using namespace std::chrono_literals;

namespace {

bool developerMode() { return globalState().container().settings.appSettingProvider().developerMode; }

std::vector<DialogRequest> openDialogs() { return globalState().dialogs().dialogs()(); }

}  // namespace

// Each row: the pauses before each tap (ms), and whether the taps enable.
TEST(DeveloperModeDetector, FiveTapsEachWithinASecondEnable) {
    struct Case {
        const char* name;
        std::vector<int> pauses;
        int enables;
    };
    const Case cases[] = {
        {"five quick taps", {0, 100, 100, 100, 100}, 1},
        {"four taps", {0, 100, 100, 100}, 0},
        {"four, a pause of 1 s, four", {0, 100, 100, 100, 1000, 100, 100, 100}, 0},
        {"four, a pause, five", {0, 100, 100, 100, 1500, 100, 100, 100, 100}, 1},
        {"a pause just under a second counts on", {0, 999, 999, 999, 999}, 1},
        {"ten quick taps enable twice", {0, 50, 50, 50, 50, 50, 50, 50, 50, 50}, 2},
    };
    for (const Case& c : cases) {
        DeveloperModeDetector detector;
        QDateTime now = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000);
        detector.setClock([&] { return now; });
        int enables = 0;
        QObject::connect(&detector, &DeveloperModeDetector::enable, [&] { ++enables; });
        for (int pause : c.pauses) {
            now = now.addMSecs(pause);
            detector.tap();
        }
        EXPECT_EQ(enables, c.enables) << c.name;
    }
}

TEST(DeveloperModeDetector, TheCountStartsAgainWhenTheTimerFires) {
    DeveloperModeDetector detector;  // the app's own timer
    int enables = 0;
    QObject::connect(&detector, &DeveloperModeDetector::enable, [&] { ++enables; });
    for (int i = 0; i < 4; ++i) detector.tap();
    EXPECT_EQ(detector.count(), 4);
    ASSERT_TRUE(waitUntil([&] { return detector.count() == 0; }, 3s));
    detector.tap();
    EXPECT_EQ(enables, 0);
}

TEST(AboutModel, EnablingStoresDeveloperModeAndTellsItEachTime) {
    SettingsRig rig;
    LogRecorder log;
    AboutModel about;
    about.enableDeveloperMode();
    EXPECT_TRUE(developerMode());
    about.enableDeveloperMode();  // already on: told again, still on
    EXPECT_TRUE(developerMode());
    EXPECT_EQ(log.count("message: Developer mode is enabled."), 2);
}

TEST(AboutModel, TheLinksOpenOutsideTheApp) {
    std::vector<QUrl> opened;
    AboutModel::setUrlOpener([&](const QUrl& url) {
        opened.push_back(url);
        return false;  // a failure is ignored
    });
    AboutModel about;
    about.openTelegram();
    about.openWebsite();
    AboutModel::setUrlOpener(nullptr);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], AboutModel::telegramUrl());
    EXPECT_EQ(opened[1], AboutModel::websiteUrl());
    for (const QUrl& url : opened) EXPECT_EQ(url.scheme(), "https");
}

TEST(DeveloperModel, TheSwitchWritesOnlyDeveloperMode) {
    SettingsRig rig;
    DeveloperModel developer;
    int changes = 0;
    QObject::connect(&developer, &DeveloperModel::developerModeChanged, [&] { ++changes; });
    const AppSettingProps before = rig.settings().appSettingProvider();
    developer.setDeveloperMode(true);
    EXPECT_TRUE(developer.developerMode());
    AppSettingProps expected = before;
    expected.developerMode = true;
    EXPECT_EQ(rig.settings().appSettingProvider(), expected);
    developer.setDeveloperMode(false);
    EXPECT_FALSE(developer.developerMode());
    EXPECT_EQ(changes, 2);
}

TEST(DeveloperModel, TheLogsTestLeavesExactlyItsThousandEntries) {
    SettingsRig rig;
    AppStateProviders& app = globalState().container().app;
    app.logsProvider.set(std::make_shared<const FixedList<Log>>(1000));
    for (int i = 0; i < 1000; ++i) app.addLog(Log::app(QStringLiteral("older %1").arg(i)));
    int publications = 0;
    const Subscription watch = app.logsProvider.listenChanges([&] { ++publications; });
    DeveloperModel developer;
    developer.logsTest();
    const std::vector<Log> logs = app.logsProvider()->list();
    ASSERT_EQ(logs.size(), 1000u);
    for (int i = 0; i < 1000; ++i) {
        const Log& log = logs[std::size_t(i)];
        const QString prefix = QStringLiteral("[%1]").arg(i);
        ASSERT_TRUE(log.payload.startsWith(prefix)) << log.payload.toStdString();
        const qsizetype extra = log.payload.size() - prefix.size();
        EXPECT_TRUE(extra >= 20 && extra <= 200) << extra;
        EXPECT_EQ(log.logLevel, LogLevel::info);
        EXPECT_FALSE(log.payload.contains("[APP]"));
    }
    EXPECT_EQ(publications, 1);
}

TEST(DeveloperModel, ACancelledQuestionDoesNothing) {
    SettingsRig rig;
    DeveloperModel developer;
    for (const auto& [ask, text] : std::vector<std::pair<std::function<void()>, QString>>{
             {[&] { developer.clearData(); }, QStringLiteral("Are you sure you want to clear all data?")},
             {[&] { developer.crashTest(); }, QStringLiteral("Are you sure you want to force crash the core?")}}) {
        rig.settings().appSettingProvider.update([](AppSettingProps p) {
            p.developerMode = true;
            return p;
        });
        ask();
        ASSERT_TRUE(waitUntil([] { return !openDialogs().empty(); }));
        const DialogRequest question = openDialogs().back();
        EXPECT_EQ(question.text, text);
        EXPECT_EQ(question.title, "tip");
        globalState().dialogs().close(question.id, QVariant());  // dismissed: as Cancel
        spinFor(100ms);
        EXPECT_TRUE(openDialogs().empty());
        EXPECT_TRUE(developerMode());
        EXPECT_TRUE(QFileInfo::exists(rig.database().path()));
    }
}
