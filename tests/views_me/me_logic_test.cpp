// The "Me" page's texts and the hub pages' row table, without a window.

#include <gtest/gtest.h>

#include "platform/command_runner.h"
#include "platform/linux_elevation.h"
#include "platform/windows_ops.h"
#include "views/me/me_logic.h"
#include "views/me/me_models.h"

using namespace vantrel;

namespace {

// Only the fields that the header cases vary are filled in; the others keep their defaults. The
// e-mail defaults to a present address, so a case without one has to pass std::nullopt as the
// fourth argument explicitly.
MarlowenUser user(qint64 total, qint64 used, std::optional<qint64> deviceLimit = std::nullopt,
                  std::optional<QString> email = QStringLiteral("demo@marlowen.example")) {
    MarlowenUser u;
    u.transferEnable = total;
    u.d = used;
    u.deviceLimit = deviceLimit;
    u.email = email;
    return u;
}

}  // namespace

// Amounts are in bytes with 1024 as the step, so 1073741824 (1024 × 1024 × 1024) reads as 1.0 GB.
// The unit is chosen from the exact value before rounding: one byte less stays in MB and rounds up
// to "1024 MB".
TEST(AccountHeader, DataTextsAndTheBarFollowTheAllowance) {
    struct Case {
        qint64 total;
        qint64 used;
        const char* remain;
        const char* totalLine;
        double ratio;
    };
    // Worked example for the fifth row: 1610612736 - 536870912 = 1073741824 left, which shows as
    // 1.0 GB and fills 1073741824 / 1610612736 = 2/3 of the bar. A total of 0 has to give a ratio
    // of 0.0 and not the result of dividing by zero.
    const Case cases[] = {
        {1073741824, 0, "1.0 GB", "Left / total 1.0 GB", 1.0},
        {1073741823, 0, "1024 MB", "Left / total 1024 MB", 1.0},
        {1610612736, 0, "1.5 GB", "Left / total 1.5 GB", 1.0},
        {0, 0, "0 MB", "Left / total 0 MB", 0.0},
        {1610612736, 536870912, "1.0 GB", "Left / total 1.5 GB", 2.0 / 3.0},
        // Used above the allowance: nothing left, an empty bar.
        {1073741824, 2147483648, "0 MB", "Left / total 1.0 GB", 0.0},
    };
    for (const Case& c : cases) {
        const me::HeaderLook look = me::accountHeader(user(c.total, c.used), true);
        EXPECT_TRUE(look.hasUser);
        EXPECT_EQ(look.title, "demo@marlowen.example");
        EXPECT_EQ(look.remain, c.remain) << c.total << " " << c.used;
        EXPECT_EQ(look.totalLine, c.totalLine) << c.total;
        // Two thirds has no exact binary form, so the ratios are compared with the small tolerance
        // of EXPECT_DOUBLE_EQ instead of bit for bit.
        EXPECT_DOUBLE_EQ(look.remainRatio, c.ratio) << c.total << " " << c.used;
    }
}

// The second argument tells the two states without account data apart: true means signed in with
// the plan still to come, false means not logged in.
TEST(AccountHeader, TitleAndDeviceLineBySignInAndPlan) {
    const me::HeaderLook loading = me::accountHeader(std::nullopt, true);
    EXPECT_EQ(loading.title, "Signed in · loading your plan…");
    EXPECT_FALSE(loading.hasUser);
    EXPECT_TRUE(loading.remain.isEmpty());
    EXPECT_EQ(me::accountHeader(std::nullopt, false).title, "Not logged in");

    // No e-mail: the sign-in line, and the numbers still.
    const me::HeaderLook noEmail = me::accountHeader(user(0, 0, std::nullopt, std::nullopt), true);
    // The title is the same as while loading, so hasUser is what separates an account without an
    // e-mail from one that has not arrived yet.
    EXPECT_EQ(noEmail.title, "Signed in · loading your plan…");
    EXPECT_TRUE(noEmail.hasUser);
    EXPECT_EQ(noEmail.remain, "0 MB");

    EXPECT_EQ(me::accountHeader(user(1, 0, 3), true).deviceLine,
              "Your plan allows 3 simultaneous devices;if you see a connection-limit message, fully quit the other "
              "clients and reconnect");
    // A limit of 0 and no limit at all both leave the line empty; neither may produce a sentence
    // about 0 devices.
    EXPECT_EQ(me::accountHeader(user(1, 0, 0), true).deviceLine, "");
    EXPECT_EQ(me::accountHeader(user(1, 0, std::nullopt), true).deviceLine, "");
}

TEST(SubscriptionCard, SubtitleByProfileAndLastUpdate) {
    // The current time is passed in, so the expected texts do not depend on the day the test runs.
    const QDateTime now(QDate(2026, 12, 15), QTime(15, 0));
    struct Case {
        bool hasProfile;
        std::optional<QDateTime> lastUpdate;
        const char* expected;
    };
    // The calendar day decides, not the time elapsed: 23:59 on the 14th is only 15 hours and 1
    // minute before now, yet it shows its date, while 00:00 on the 15th counts as today. Dates are
    // written without the year, so 2025-12-24 reads as 12-24.
    const Case cases[] = {
        {false, std::nullopt, "No subscription imported · open the management page to import"},
        {true, std::nullopt, "Tap the button below to fetch the latest nodes"},
        {true, QDateTime(QDate(2026, 12, 15), QTime(9, 5)), "Last updated · today 09:05"},
        {true, QDateTime(QDate(2026, 12, 15), QTime(0, 0)), "Last updated · today 00:00"},
        {true, QDateTime(QDate(2026, 12, 14), QTime(23, 59)), "Last updated · 12-14 23:59"},
        {true, QDateTime(QDate(2025, 12, 24), QTime(9, 5)), "Last updated · 12-24 09:05"},
        // The same day and month a year earlier is not today.
        {true, QDateTime(QDate(2025, 12, 15), QTime(9, 5)), "Last updated · 12-15 09:05"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(me::subscriptionSubtitle(c.hasProfile, c.lastUpdate, now), c.expected) << c.expected;
}

// Two kinds of emptiness must stay apart here. An option holding an empty string is the Default
// entry and is preselected; std::nullopt as the option means that no entry matches the stored
// locale.
TEST(LanguageItem, StoredLocaleToOptionLabelAndBack) {
    struct Case {
        // std::nullopt means that no locale is stored, which selects Default.
        std::optional<QString> stored;
        std::optional<QString> option;  // none: no option preselected
        const char* label;
    };
    const Case cases[] = {
        {std::nullopt, QString(), "Default"},
        {QStringLiteral("en"), QStringLiteral("en"), "English"},
        {QStringLiteral("ja"), QStringLiteral("ja"), "日本語"},
        {QStringLiteral("ru"), QStringLiteral("ru"), "Русский"},
        {QStringLiteral("zh_CN"), QStringLiteral("zh_CN"), "简体中文"},
        {QStringLiteral("zh_Hant"), QStringLiteral("zh_Hant"), "繁體中文"},
        // Outside the list: its own text, nothing preselected.
        {QStringLiteral("fr"), std::nullopt, "fr"},
        {QStringLiteral("zh_TW"), std::nullopt, "zh_TW"},
        {QStringLiteral("a_b_c_d"), std::nullopt, "a_b_c_d"},
    };
    for (const Case& c : cases) {
        // Used in the failure messages only, since a missing locale has no text of its own to
        // print.
        const QString name = c.stored.value_or(QStringLiteral("none"));
        EXPECT_EQ(me::languageValue(c.stored), c.option) << name.toStdString();
        EXPECT_EQ(me::languageLabel(c.stored), c.label) << name.toStdString();
    }
    // Only Default stores none; every other choice stores its locale.
    EXPECT_EQ(me::storedLocale(QString()), std::nullopt);
    for (const me::LanguageOption& option : me::languageOptions())
        if (!option.value.isEmpty()) {
            EXPECT_EQ(me::storedLocale(option.value), option.value);
        }
    // Default plus the five languages in the table above; a new language changes this count and
    // needs its own row there.
    EXPECT_EQ(me::languageOptions().size(), 6u);
}

// Whole lists are compared, so adding, dropping or reordering a row fails here until the expected
// order is changed too.
TEST(HubRows, RowsInOrderAndTheDeveloperRowOnlyInDeveloperMode) {
    EXPECT_EQ(me::serviceRows(),
              QStringList({"account", "referral", "announcements", "dataUsage", "feedback", "tickets", "logs"}));
    EXPECT_EQ(me::settingsRows(), QStringList({"accelerationMode", "language", "theme", "application", "advanced"}));
    EXPECT_EQ(me::otherRows(false), QStringList({"about", "version", "signOut"}));
    // Developer mode puts its row in front and leaves the order of the other three as it was.
    EXPECT_EQ(me::otherRows(true), QStringList({"developer", "about", "version", "signOut"}));
    EXPECT_EQ(me::advancedToolsRows(),
              QStringList({"basicConfig", "backupAndRestore", "hotkeys", "loopback", "advancedConfig", "resources"}));
    EXPECT_EQ(me::advancedConfigRows(), QStringList({"network", "onDemand", "dns", "addedRules", "script"}));
}

// Gathers the ids of the five lists, with developer mode on so that its row is included, and sorts
// each into one of three kinds: a row with a page has a qrc source, a row with an action has no
// source, and a row in neither list must be marked pending. A new row therefore needs its id in
// one of the two lists below, or the pending mark.
TEST(HubRows, EveryRowOpensABuiltPageRunsItsActionOrShowsDisabled) {
    QStringList all = me::serviceRows() + me::settingsRows() + me::otherRows(true) + me::advancedToolsRows() +
                      me::advancedConfigRows();
    const QStringList built = {"logs",    "advanced",         "advancedConfig", "application", "basicConfig",
                               "network", "dns",              "about",          "developer",   "resources",
                               "theme",   "backupAndRestore", "hotkeys",        "onDemand",    "addedRules",
                               "script",  "account",          "referral",       "tickets",     "announcements",
                               "dataUsage"};
    const QStringList actions = {"accelerationMode", "language", "version", "signOut", "loopback", "feedback"};
    MeRowsModel rows;
    for (const QString& id : all) {
        // Stops the test at the first id missing from the table, because the checks below mean
        // nothing for an unknown row.
        ASSERT_TRUE(me::rowInfo(id)) << id.toStdString();
        EXPECT_FALSE(rows.titleKey(id).isEmpty()) << id.toStdString();
        EXPECT_FALSE(rows.icon(id).isEmpty()) << id.toStdString();
        if (built.contains(id)) {
            EXPECT_TRUE(me::pageSource(id).startsWith("qrc:/")) << id.toStdString();
            EXPECT_FALSE(rows.pending(id)) << id.toStdString();
        } else if (actions.contains(id)) {
            EXPECT_TRUE(me::pageSource(id).isEmpty()) << id.toStdString();
            EXPECT_FALSE(rows.pending(id)) << id.toStdString();
        } else {
            EXPECT_TRUE(rows.pending(id)) << id.toStdString() << " leads to a page not built yet";
        }
    }
    // An id outside the table gives no info and an empty page source.
    EXPECT_FALSE(me::rowInfo("nothing"));
    EXPECT_TRUE(me::pageSource("nothing").isEmpty());
}

// The tool beside the executable, quoted so a path with blanks stays one
// file; the stand-in elevation records the start and refuses it (no such
// file), which the caller only logs.
TEST(LoopbackTool, StartsTheQuotedToolBesideTheExecutableThroughTheElevation) {
    EXPECT_EQ(me::loopbackCommand("/opt/Van trel"), "\"/opt/Van trel/EnableLoopback.exe\"");
    // The runner and the elevation are declared before the Windows object that is built on them,
    // so they are destroyed after it.
    auto commands = createCommandRunner();
    LinuxElevation elevation;
    Windows windows(*commands, elevation, []() -> QCoro::Task<bool> { co_return false; }, QStringLiteral("/nowhere/helper"));
    // The start is refused, so the result is false, but the request must still have been recorded.
    EXPECT_FALSE(startLoopbackTool(windows, "/opt/Van trel"));
    // Has to stop the test on a mismatch, since the next check reads the first entry.
    ASSERT_EQ(elevation.calls().size(), 1);
    // The whole quoted path travels as one field and the last field stays empty, so the blank in
    // the folder name cannot split off an argument.
    EXPECT_EQ(elevation.calls()[0],
              (LinuxElevation::Call{"runas", "\"/opt/Van trel/EnableLoopback.exe\"", QString()}));
}
