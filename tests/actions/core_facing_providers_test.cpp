/*
 * Checks what the app gathers for the core: the overwrite data read from the database, the config
 * generated from it, and the names offered for custom overwrites. Each test has its own database
 * in a Fixture, and those that need parsing start a real core service with a controller on top.
 * Profile files are written under the profile's id, because the core is asked for a profile by
 * that id alone. The last tests follow a provider that keeps its last good parse when a reload
 * fails and tries again by itself.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "common/app_path.h"
#include "common/file_ext.h"
#include "core/actions/core_facing_providers.h"
#include "core/core_test_support.h"
#include "generator/get_profile.h"
#include "support/test_support.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {
// A database of its own for every fixture, also when tests share a process.
QString freshDatabasePath() {
    // Raised before use, so the first fixture gets "/actions-1/database.sqlite" and the next
    // "/actions-2/database.sqlite".
    static int made = 0;
    return tempRoot() + "/actions-" + QString::number(++made) + "/database.sqlite";
}

struct Fixture {
    // Must stay above the container, which is built from it: members are constructed in this order
    // and destroyed in reverse.
    db::Database database{freshDatabasePath()};
    AppContainer container{database, AppState{}, Config{}};
};

// A rule that appears in the generated config as "DOMAIN,<content>,DIRECT".
Rule rule(qint64 id, const QString& content) {
    Rule r;
    r.id = id;
    r.ruleAction = RuleAction::DOMAIN;
    r.content = content;
    r.ruleTarget = "DIRECT";
    return r;
}

// The core's reading of a profile, through the app's controller.
class ControllerReader : public CoreConfigReader {
public:
    // Keeps only a reference, so the controller must outlive the reader.
    explicit ControllerReader(CoreController& controller) : m_controller(controller) {}
    QCoro::Task<Json> getConfig(qint64 profileId) override { return m_controller.getConfig(profileId); }

private:
    CoreController& m_controller;
};

// The rule lines of a generated "config.yaml".
QStringList ruleLinesOf(const QString& yaml) {
    // Takes all the text after the first "rules:" that stands alone on its line. Without such a
    // line the text is empty, and so is the result.
    QStringList lines = yaml.section(QStringLiteral("\nrules:\n"), 1).split(QLatin1Char('\n'));
    QStringList rules;
    for (const QString& line : lines) {
        // The first line that is not a list item ends the section, so items under a later key are
        // not taken for rules. Dropping four characters removes the indent and dash but keeps the
        // quotes around a rule.
        if (!line.startsWith(QStringLiteral("  - "))) break;
        rules << line.mid(4);
    }
    return rules;
}
}  // namespace

TEST(SetupStateProvider, ReadsTheOverwriteDataOfTheProfilesType) {
    Fixture f;
    Profile custom = Profile::normal(QString(), "C");
    custom.id = 5;
    custom.overwriteType = OverwriteType::custom;
    f.container.profiles.put(custom);
    test::runTask(f.database.rulesDao().putProfileCustomRule(5, rule(1, "c.test")));
    test::runTask(f.database.rulesDao().put(rule(2, "global.test")));

    // A custom profile gets only its own rules: the global rule is in the database too, yet
    // addedRules stays empty.
    const SetupState customState = test::runTask(setupStateProvider(f.container, 5));
    EXPECT_EQ(customState.overwriteType, OverwriteType::custom);
    ASSERT_EQ(customState.rules.size(), 1u);
    EXPECT_EQ(customState.rules[0].content, "c.test");
    EXPECT_TRUE(customState.addedRules.empty());

    const SetupState standard = test::runTask(setupStateProvider(f.container, 77));  // no such profile: standard
    EXPECT_EQ(standard.overwriteType, OverwriteType::standard);
    ASSERT_EQ(standard.addedRules.size(), 1u);
    EXPECT_EQ(standard.addedRules[0].content, "global.test");

    // Without a profile id nothing is read, not even the global rule that the standard case
    // returned.
    const SetupState none = test::runTask(setupStateProvider(f.container, std::nullopt));
    EXPECT_TRUE(none.addedRules.empty() && none.rules.empty());
}

TEST(SetupStateProvider, AStandardOverwriteWritesTheDatabasesAddedRulesWithoutTheDisabledOnes) {
    Fixture f;
    ServiceUnderTest service;
    service.startCore();
    CoreController controller(*service.service, tempRoot() + "/no-assets");
    Profile profile = Profile::normal(QString(), "S");
    profile.id = 6;
    f.container.profiles.put(profile);
    safeWriteAsString(appPath().getProfilePath("6"),
                      "proxies:\n  - {name: a, type: http, server: 127.0.0.1, port: 1}\nrules:\n  - MATCH,a\n");
    // Rule 21 is global and applies, 22 is global but disabled for profile 6, and 23 belongs to
    // profile 6 alone.
    test::runTask(f.database.rulesDao().put(rule(21, "global.test")));
    test::runTask(f.database.rulesDao().put(rule(22, "off-here.test")));
    test::runTask(f.database.rulesDao().putDisabledLink(6, 22));
    test::runTask(f.database.rulesDao().putProfileAddedRule(6, rule(23, "mine.test")));

    const SetupState state = test::runTask(setupStateProvider(f.container, 6));
    ControllerReader reader(controller);
    const GeneratedConfig generated = test::runTask(getProfile(reader, PatchClashConfig{}, state, GenerationSettings{}));
    // The order matters, since the first matching rule wins: global rules, then the profile's
    // added ones, then those of its file. "MATCH,a" matches everything and would hide any rule
    // placed after it.
    EXPECT_EQ(ruleLinesOf(generated.a),
              (QStringList{"\"DOMAIN,global.test,DIRECT\"", "\"DOMAIN,mine.test,DIRECT\"", "\"MATCH,a\""}));
}

TEST(CustomOverwriteDate, NamesFromTheCoresParseAndTheCustomGroups) {
    Fixture f;
    ServiceUnderTest service;
    service.startCore();
    CoreController controller(*service.service, tempRoot() + "/no-assets");
    safeWriteAsString(appPath().getProfilePath("9"),
                      "proxies:\n  - {name: a, type: http, server: 127.0.0.1, port: 1}\n  - {name: DIRECT2, type: http, server: 127.0.0.1, port: 2}\n"
                      "proxy-groups:\n  - {name: Proxy, type: select, proxies: [a]}\n"
                      "rules:\n  - MATCH,Proxy\n");
    const ClashConfig parsed = test::runTask(clashConfigProvider(controller, 9));
    EXPECT_EQ(parsed.proxies.size(), 2u);

    CustomOverwriteDateProvider provider(f.container, controller, 9);
    EXPECT_TRUE(provider.get().proxies.empty());  // nothing parsed yet
    test::runTask(provider.reload());
    // The built-in targets come first and the parsed proxies after them; DIRECT, REJECT and the
    // two proxies already make the four asked for.
    const auto targets = provider.get().ruleTargets.items();
    ASSERT_GE(targets.size(), 4u);
    EXPECT_EQ(targets[0], "DIRECT");
    EXPECT_EQ(targets[1], "REJECT");
    EXPECT_EQ(targets[2], "a");

    QFile::remove(appPath().getProfilePath("9"));
    test::runTask(provider.reload());  // the core cannot parse it now: the last good parse stays
    EXPECT_TRUE(provider.lastError().has_value());
    EXPECT_EQ(provider.get().proxies.size(), 2u);
}

TEST(CustomOverwriteDate, AFailedParseIsAskedForAgainSoonerFirst) {
    // The delay doubles from 200 ms, so the sixth failure gives 200 × 32 = 6400 ms. It stays there
    // up to the tenth, and after the eleventh there is no further retry.
    const std::vector<std::pair<int, std::optional<Millis>>> schedule = {
        {1, 200ms}, {2, 400ms}, {3, 800ms}, {6, 6400ms}, {7, 6400ms}, {10, 6400ms}, {11, std::nullopt},
    };
    for (const auto& [failures, delay] : schedule) EXPECT_EQ(retryDelayAfter(failures), delay) << failures;

    // Timings are shared by the whole process, so the old values are kept here and put back at the
    // end. The schedule above is checked before they change.
    const Timings saved = timings();
    timings().recomputeRetryFirst = 20ms;
    timings().recomputeRetryLongest = 40ms;
    Fixture f;
    ServiceUnderTest service;
    service.startCore();
    CoreController controller(*service.service, tempRoot() + "/no-assets");
    CustomOverwriteDateProvider provider(f.container, controller, 11);
    test::runTask(provider.reload());  // no profile file yet: the core refuses
    // The first failure must be recorded before the file is written; otherwise the reload itself
    // could have succeeded and no retry would be tested.
    ASSERT_TRUE(provider.lastError().has_value());
    safeWriteAsString(appPath().getProfilePath("11"), "proxies:\n  - {name: a, type: http, server: 127.0.0.1, port: 1}\n");
    // Nobody reloads: the retry finds the profile.
    EXPECT_TRUE(test::waitUntil([&] { return provider.get().proxies.size() == 1; }));
    // A successful retry also clears the error left by the failed reload.
    EXPECT_FALSE(provider.lastError().has_value());
    timings() = saved;
}
