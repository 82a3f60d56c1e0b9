/*
 * Each test hands computeSetupState an id, a profile and DNS settings together with a fake source
 * that logs its queries, and runTask gives back the finished SetupState or throws its error. Two
 * things are then compared: what was queried, in order, and what the state holds. The helpers at
 * the top build the shared input, so their ids 5 and 77 reappear in the expected query texts.
 */
#include <gtest/gtest.h>

#include "generator_test_support.h"
#include "support/test_support.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

// One entry of each kind is present at once, so data of a type that was not asked for shows up as
// a count of 1 where a row expects 0.
FakeOverwriteSource filledSource() {
    FakeOverwriteSource source;
    source.addedRules = rulesOf({QStringLiteral("DOMAIN,added.example,REJECT")});
    source.customRules = rulesOf({QStringLiteral("DOMAIN,custom.example,DIRECT")});
    ProxyGroup group;
    group.name = QStringLiteral("Custom");
    source.proxyGroups = {group};
    Script script = Script::create(QStringLiteral("Rename"));
    script.id = 77;
    source.script = script;
    return source;
}

Profile profileOf(OverwriteType type, std::optional<qint64> scriptId = std::nullopt) {
    Profile profile = Profile::normal(QStringLiteral("https://sub.example/a"));
    profile.id = 5;
    profile.overwriteType = type;
    profile.scriptId = scriptId;
    return profile;
}

}  // namespace

TEST(SetupStateLoader, ReadsOnlyTheOverwriteDataOfTheProfilesType) {
    struct Row {
        const char* name;
        std::optional<qint64> id;
        std::optional<Profile> profile;
        QStringList queries;
        OverwriteType type;
        std::size_t added, custom, groups;
        bool script;
    };
    // The row's id decides whether anything is read, the profile which kind: id 6 without a
    // profile still reads the added rules, while a custom profile without an id keeps its type but
    // causes no query.
    const std::vector<Row> rows = {
        {"standard", 5, profileOf(OverwriteType::standard), {"queryAddedRules(5)"}, OverwriteType::standard, 1, 0, 0, false},
        {"custom", 5, profileOf(OverwriteType::custom), {"queryProfileCustomRules(5)", "queryProxyGroups(5)"},
         OverwriteType::custom, 0, 1, 1, false},
        {"script", 5, profileOf(OverwriteType::script, 77), {"getScript(77)"}, OverwriteType::script, 0, 0, 0, true},
        {"script without a script", 5, profileOf(OverwriteType::script), {}, OverwriteType::script, 0, 0, 0, false},
        {"an id without a profile", 6, std::nullopt, {"queryAddedRules(6)"}, OverwriteType::standard, 1, 0, 0, false},
        {"no id", std::nullopt, profileOf(OverwriteType::custom), {}, OverwriteType::custom, 0, 0, 0, false},
        {"nothing", std::nullopt, std::nullopt, {}, OverwriteType::standard, 0, 0, 0, false},
    };
    for (const Row& row : rows) {
        // A fresh source per row, because the query log would otherwise carry over from the row
        // before.
        FakeOverwriteSource source = filledSource();
        const SetupState state = runTask(computeSetupState(row.id, row.profile, Dns{}, false, source));
        EXPECT_EQ(source.queries, row.queries) << row.name;
        EXPECT_EQ(state.profileId, row.id) << row.name;
        EXPECT_EQ(state.overwriteType, row.type) << row.name;
        EXPECT_EQ(state.addedRules.size(), row.added) << row.name;
        EXPECT_EQ(state.rules.size(), row.custom) << row.name;
        EXPECT_EQ(state.proxyGroups.size(), row.groups) << row.name;
        EXPECT_EQ(state.script.has_value(), row.script) << row.name;
    }
}

TEST(SetupStateLoader, CarriesTheUpdateTimeAndTheDnsSettings) {
    Profile profile = profileOf(OverwriteType::standard);
    // The odd 123 milliseconds would be lost if the time were cut to whole seconds on the way.
    profile.lastUpdateDate = QDateTime::fromMSecsSinceEpoch(1700000000123);
    Dns dns;
    dns.nameserver = {QStringLiteral("https://dns.example/dns-query")};
    FakeOverwriteSource source;
    const SetupState state = runTask(computeSetupState(profile.id, profile, dns, true, source));
    EXPECT_EQ(state.profileLastUpdateDate, 1700000000123);
    EXPECT_EQ(state.dns, dns);
    EXPECT_TRUE(state.overrideDns);
    profile.lastUpdateDate.reset();
    EXPECT_EQ(runTask(computeSetupState(profile.id, profile, dns, true, source)).profileLastUpdateDate, std::nullopt);
}

TEST(SetupStateLoader, AFailingQueryFailsTheState) {
    FakeOverwriteSource source = filledSource();
    // The failing query is named without its argument, unlike in the log. It is the second of the
    // two custom queries, so the first still succeeds.
    source.failing = QStringLiteral("queryProxyGroups");
    try {
        runTask(computeSetupState(5, profileOf(OverwriteType::custom), Dns{}, false, source));
        // Reached only when nothing was thrown; without it a swallowed error would go unnoticed.
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(), "database is locked");
    }
    // The failing call is logged as well, and the full list shows that no query follows it.
    EXPECT_EQ(source.queries, (QStringList{"queryProfileCustomRules(5)", "queryProxyGroups(5)"}));
}
