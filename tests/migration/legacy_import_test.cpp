/*
 * Feeds configuration maps in the old format to oldToNow and checks the rules, scripts, profiles,
 * links and renamed settings that come back. Old string ids are replaced by new numeric ones, so
 * the tests compare ids within one result instead of expecting fixed values. Files are read from a
 * source folder and written to a target folder under the new ids. Malformed ids and rules must
 * throw, while rules of an unknown kind are logged and left out.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "common/log.h"
#include "migration/legacy_import.h"
#include "support/test_support.h"

using vantrel::test::readFile;
using vantrel::test::writeFile;

using namespace vantrel;

namespace {
QString home(const char* name) { return test::tempRoot() + "/legacy-" + name; }
}  // namespace

TEST(LegacyImport, AnEmptyMapGivesEmptyListsAndRenamedSections) {
    // Nothing is written to either folder beforehand, so a map without entries must also convert
    // when there are no files to read.
    const MigrationData data = oldToNow(Json::object(), home("empty"), home("empty"));
    EXPECT_TRUE(data.rules.empty() && data.scripts.empty() && data.profiles.empty() && data.links.empty());
    EXPECT_EQ((*data.configMap)["appSettingProps"], Json::object());
    EXPECT_TRUE((*data.configMap)["davProps"].is_null());
    EXPECT_TRUE((*data.configMap)["proxiesStyleProps"].is_null());
}

TEST(LegacyImport, ConvertsScriptsRulesProfilesAndTheirLinks) {
    const QString source = home("source");
    const QString target = home("target");
    writeFile(source + "/profiles/p1.yaml", "proxies: []\n");
    const Json map = Json::parse(R"({
        "currentProfileId": "p1",
        "appSetting": {"recoveryStrategy": "override"},
        "scripts": [],
        "scriptProps": {"scripts": [{"id": "s1", "label": "main", "content": "function main(c) { return c; }"},
                                    {"id": "s2", "label": "no content"}]},
        "rules": [{"id": "g1", "value": "DOMAIN-SUFFIX,ads.test,REJECT"}],
        "profiles": [
          {"id": "p1", "label": "Home", "url": "https://sub.test/a", "autoUpdateDuration": 86400000000,
           "overwrite": {"type": "standard",
                         "standardOverwrite": {"addedRules": [{"id": "a1", "value": "DOMAIN,x.test,DIRECT"}],
                                               "disabledRuleIds": ["g1", "later"]},
                         "scriptOverwrite": {"scriptId": "missing"}}},
          {"id": "p2", "label": "Work", "url": "", "autoUpdateDuration": 86400000000,
           "overwrite": {"type": "script", "scriptOverwrite": {"scriptId": "s1"},
                         "standardOverwrite": {"addedRules": [{"id": "a1", "value": "DOMAIN,x.test,DIRECT"}]}}}
        ]})");
    const MigrationData data = oldToNow(map, source, target);

    // Two scripts go in, but s2 has no content, so only s1 comes out, stored under its new id.
    ASSERT_EQ(data.scripts.size(), 1u);
    EXPECT_EQ(readFile(target + QStringLiteral("/scripts/%1.js").arg(data.scripts[0].id)), "function main(c) { return c; }");
    ASSERT_EQ(data.profiles.size(), 2u);
    const Profile& p1 = data.profiles[0];
    const Profile& p2 = data.profiles[1];
    EXPECT_EQ(readFile(target + QStringLiteral("/profiles/%1.yaml").arg(p1.id)), "proxies: []\n");
    EXPECT_EQ(p1.scriptId, std::nullopt);  // its script is unknown
    EXPECT_EQ(p2.scriptId, data.scripts[0].id);
    EXPECT_EQ(p2.overwriteType, OverwriteType::script);
    // The selection is translated along with the profile: the old "p1" would match nothing once
    // ids are numbers.
    EXPECT_EQ((*data.configMap)["currentProfileId"], p1.id);
    EXPECT_EQ((*data.configMap)["appSettingProps"]["restoreStrategy"], "override");

    // Global rule first, then the added rules (one old id shared by both profiles: one new id).
    ASSERT_EQ(data.rules.size(), 3u);
    EXPECT_EQ(data.rules[1].id, data.rules[2].id);
    const qint64 global = data.rules[0].id;
    std::vector<std::pair<std::optional<qint64>, std::optional<RuleScene>>> links;
    for (const auto& l : data.links) links.emplace_back(l.profileId, l.scene);
    // The order is part of the check: the global rule's link has neither profile nor scene, then
    // come p1's added and disabled rules, then p2's added one. p2 uses a script, yet its standard
    // rules are still linked, so they are not lost.
    EXPECT_EQ(links, (std::vector<std::pair<std::optional<qint64>, std::optional<RuleScene>>>{
                         {std::nullopt, std::nullopt}, {p1.id, RuleScene::added}, {p1.id, RuleScene::disabled},
                         {p2.id, RuleScene::added}}));
    EXPECT_EQ(data.links[2].ruleId, global);  // "later" was never met: dropped
}

// Old ids name files: none of these may reach a path, and none is taken.
TEST(LegacyImport, IdsThatAreNotPlainNamesAreRefused) {
    // The last id is built with an explicit length of 4 to keep its zero byte. Without the length
    // the string would end at "p1", which is an acceptable id, and nothing would throw.
    const std::vector<std::string> ids = {"../../outside", "..", "a/b", "a\\b", "C:x", "p1\n", "p1\r", "\np1",
                                          "p 1", "", std::string(65, 'a'), std::string("p1\0x", 4)};
    for (const auto& id : ids) {
        for (const char* list : {"profiles", "scripts"}) {
            // One entry carries the fields of both a profile and a script, so the same value
            // serves both lists and the id is what gets refused.
            Json entry = {{"id", id}, {"label", "x"}, {"url", ""}, {"content", "x"}};
            const Json map = {{list, Json::array({entry})}};
            // Prints the id as hex, because line breaks and the zero byte would be unreadable in a
            // failure message.
            EXPECT_THROW(oldToNow(map, home("t"), home("t")), FormatError)
                << list << " " << QByteArray::fromStdString(id).toHex().toStdString();
        }
    }
    // A rule's id must be a string: the number 5 is refused, not converted.
    const Json badRule = Json::parse(R"({"rules": [{"id": 5, "value": "DOMAIN,a,DIRECT"}]})");
    EXPECT_THROW(oldToNow(badRule, home("t"), home("t")), FormatError);
}

TEST(LegacyImport, RulesOfAnUnknownKindAreSkippedNotFatal) {
    const Json map = Json::parse(R"({
        "rules": [{"id": "g1", "value": "FOO,x,DIRECT"}, {"id": "g2", "value": "DOMAIN,a.test,DIRECT"}],
        "profiles": [
          {"id": "p1", "label": "Home", "url": "", "autoUpdateDuration": 86400000000,
           "overwrite": {"type": "standard",
                         "standardOverwrite": {"addedRules": [{"id": "a1", "value": "BAR,y,REJECT"}],
                                               "disabledRuleIds": ["g1", "g2"]}}}
        ]})");
    std::vector<Log> logged;
    commonPrint().setAttachedSink([&](const Log& line) { logged.push_back(line); });
    const MigrationData data = oldToNow(map, home("unknown"), home("unknown"));
    // The sink holds a reference to the local vector, so it is detached before the vector goes out
    // of scope. Log lines from later tests would otherwise write to a dead object.
    commonPrint().setAttachedSink(nullptr);

    ASSERT_EQ(data.rules.size(), 1u);
    EXPECT_EQ(data.rules[0].rawValue(), "DOMAIN,a.test,DIRECT");
    // The global link of g2 and the profile's disabling of it; nothing points at the skipped rules.
    ASSERT_EQ(data.links.size(), 2u);
    // g1 is skipped, so its entry in disabledRuleIds finds no rule and gives no link. Only g2 is
    // left to point at.
    for (const auto& link : data.links) EXPECT_EQ(link.ruleId, data.rules[0].id);
    EXPECT_EQ(data.links[1].scene, RuleScene::disabled);
    // One warning for each skipped rule, in order: the global one, then the profile's added one.
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0].logLevel, LogLevel::warning);
    EXPECT_TRUE(logged[0].payload.contains("FOO,x,DIRECT"));
    EXPECT_TRUE(logged[1].payload.contains("BAR,y,REJECT"));

    // A line that is no rule at all is still an error of the data.
    const Json broken = Json::parse(R"({"rules": [{"id": "g1", "value": "MATCH"}]})");
    // "FOO,x,DIRECT" above has the shape of a rule with an unknown kind and is skipped; "MATCH"
    // alone lacks the remaining parts, so the whole import stops.
    EXPECT_THROW(oldToNow(broken, home("unknown"), home("unknown")), FormatError);
}
