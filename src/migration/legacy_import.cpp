/*
 * Converts settings of the earliest layout into rows and files keyed by numbers. oldToNow copies
 * sections to their current keys, then walks scripts, rules and profiles in that order, and
 * finally the current profile. The order matters: one IdMap is shared by all the loops, and
 * references are resolved with a lookup that finds only ids met earlier. Rules that cannot be
 * understood are collected in a set so that no link points at them. oldToNowTask runs the same
 * conversion on a background worker with the home directory as both source and target.
 */
#include "migration/legacy_import.h"

#include <map>
#include <set>

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>

#include "common/app_path.h"
#include "common/background.h"
#include "common/file_ext.h"
#include "common/log.h"
#include "common/replacement_file.h"
#include "common/snowflake.h"
#include "common/text_form.h"

namespace vantrel {

QString MigrationData::toString() const {
    return RecordText(kTypeName)
        .field("configMap", configMap ? dumpJson(*configMap) : QStringLiteral("null"))
        .field("rules", rules)
        .field("scripts", scripts)
        .field("profiles", profiles)
        .field("links", links)
        .field("proxyGroups", proxyGroups)
        .str();
}

namespace {

// Remembers which number each old text id was given. Scripts, rules and profiles share one map, so
// the same text gives the same number in all three.
class IdMap {
public:
    // Draws a new snowflake id at the first sight of a text and returns that same number from then
    // on.
    qint64 map(const QString& oldId) {
        auto it = m_ids.find(oldId);
        if (it == m_ids.end()) it = m_ids.emplace(oldId, snowflake().id()).first;
        return it->second;
    }
    // Looks up without creating, for references: a number made up here would point at a row that
    // does not exist.
    std::optional<qint64> known(const QString& oldId) const {
        auto it = m_ids.find(oldId);
        return it == m_ids.end() ? std::nullopt : std::optional<qint64>(it->second);
    }

private:
    std::map<QString, qint64> m_ids;
};

// Also false when j itself is not an object, so callers need no check of their own.
bool isObject(const Json& j, const char* key) { return j.contains(key) && j[key].is_object(); }

// The integer 12 and the text "12" give the same key, so a reference may be stored either way.
// Other kinds, fractions included, raise.
QString idText(const Json& id) {
    if (id.is_string()) return fromStd(id.get<std::string>());
    if (id.is_number_integer()) return QString::number(id.get<std::int64_t>());
    throwJsonKind(id, "String");
}

// Old ids name files: anything but a plain id could point outside the folders.
QString plainId(const Json& id) {
    // Anchored at the very end: "$" alone also lets a final line break through.
    static const QRegularExpression plain(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_-]{1,64}")));
    const QString text = idText(id);
    // "../a" fails on its dots and slash, and an empty id or one of 65 characters fails on length.
    // The message is cut to 80 characters as the text may be of any size.
    if (!plain.match(text).hasMatch()) throw FormatError(QStringLiteral("Not a plain id: ") + text.left(80));
    return text;
}

// The rule of a legacy entry, or none when its rule word is one this version
// does not know: such a rule is left out with a warning (its id noted in
// `skipped`) rather than stop the whole import.
std::optional<Rule> ruleOf(const Json& entry, IdMap& ids, std::set<qint64>& skipped) {
    // Stricter than idText: an integer id, or an entry that is no object, ends the import.
    if (!entry.contains("id") || !entry["id"].is_string()) throw FormatError(QStringLiteral("A legacy rule has no text id"));
    // Mapped before parsing, so that a rule that gets skipped has a number to note.
    const qint64 id = ids.map(fromStd(entry["id"].get<std::string>()));
    QString value;
    if (entry.contains("value") && !entry["value"].is_null()) {
        if (!entry["value"].is_string()) throwJsonKind(entry["value"], "String");
        value = fromStd(entry["value"].get<std::string>());
    }
    try {
        // Only an unknown rule word is forgiven; other errors from parsing reach the caller.
        return Rule::parse(value, id);
    } catch (const UnknownRuleError& e) {
        appLog(QStringLiteral("Skipped rule: ") + e.message(), LogLevel::warning);
        // The id is already in the map, so known() would still find it; this set is what keeps
        // disabled links away from a rule without a row.
        skipped.insert(id);
        return std::nullopt;
    }
}

}  // namespace

// Works on its own copy of the settings. Files are written as the loops go, so an exception part
// way leaves those already written in targetHome.
MigrationData oldToNow(Json map, const QString& sourceHome, const QString& targetHome) {
    requireJsonObject(map);
    IdMap ids;
    std::set<qint64> skippedRules;
    MigrationData data;

    if (map.contains("accessControl") && !map["accessControl"].is_null()) {
        Json accessControl = map["accessControl"];
        // The switch used to be stored beside the section and moves into it: isAccessControl true
        // becomes "enable": true.
        if (map.contains("isAccessControl") && accessControl.is_object()) accessControl["enable"] = map["isAccessControl"];
        map["accessControl"] = accessControl;
        if (isObject(map, "vpnProps")) map["vpnProps"]["accessControl"] = accessControl;
    }
    // Runs also when there was no top-level accessControl, for settings that already kept it
    // inside vpnProps.
    if (isObject(map, "vpnProps") && map["vpnProps"].contains("accessControl"))
        map["vpnProps"]["accessControlProps"] = map["vpnProps"]["accessControl"];
    // Old keys are copied, not removed, and a missing section becomes an explicit null.
    map["davProps"] = map.contains("dav") ? map["dav"] : Json(nullptr);
    Json appSetting = isObject(map, "appSetting") ? map["appSetting"] : Json::object();
    if (appSetting.contains("recoveryStrategy")) appSetting["restoreStrategy"] = appSetting["recoveryStrategy"];
    map["appSettingProps"] = appSetting;
    map["proxiesStyleProps"] = map.contains("proxiesStyle") ? map["proxiesStyle"] : Json(nullptr);

    Json scripts = map.contains("scripts") && map["scripts"].is_array() ? map["scripts"] : Json::array();
    // The list inside scriptProps counts only when the top-level one is missing, empty or not a
    // list.
    if (scripts.empty() && isObject(map, "scriptProps") && map["scriptProps"].contains("scripts") &&
        map["scriptProps"]["scripts"].is_array())
        scripts = map["scriptProps"]["scripts"];
    for (const Json& entry : scripts) {
        // An incomplete entry is passed over, whereas a complete one with an unacceptable id ends
        // the import in plainId.
        if (!entry.is_object() || !entry.contains("id") || !entry.contains("content") || !entry.contains("label")) continue;
        const qint64 id = ids.map(plainId(entry["id"]));
        // The file is written before its row is added, so a failed write leaves no row without a
        // script.
        replaceFileContent(targetHome + QStringLiteral("/scripts/%1.js").arg(id), fromJsonValue<QString>(entry["content"]).toUtf8());
        data.scripts.push_back(Script{id, fromJsonValue<QString>(entry["label"]), QDateTime::currentDateTime()});
    }

    if (map.contains("rules") && map["rules"].is_array()) {
        for (Json& entry : map["rules"]) {
            std::optional<Rule> rule = ruleOf(entry, ids, skippedRules);
            if (!rule) continue;
            // The settings map gets the new number too; a skipped rule keeps its text id there.
            entry["id"] = rule->id;
            // The first field is the profile; left empty, the link belongs to no single profile.
            data.links.push_back(ProfileRuleLink{std::nullopt, rule->id, std::nullopt, std::nullopt});
            data.rules.push_back(std::move(*rule));
        }
    }

    if (map.contains("profiles") && map["profiles"].is_array()) {
        for (Json& entry : map["profiles"]) {
            if (!entry.is_object() || !entry.contains("id") || entry["id"].is_null()) continue;
            const QString oldId = plainId(entry["id"]);
            const qint64 id = ids.map(oldId);
            entry["id"] = id;
            if (isObject(entry, "overwrite")) {
                const Json overwrite = entry["overwrite"];  // a copy: writing into the entry moves its members
                if (isObject(overwrite, "standardOverwrite")) {
                    const Json& standard = overwrite["standardOverwrite"];
                    if (standard.contains("addedRules") && standard["addedRules"].is_array()) {
                        for (const Json& added : standard["addedRules"]) {
                            std::optional<Rule> rule = ruleOf(added, ids, skippedRules);
                            if (!rule) continue;
                            data.links.push_back(ProfileRuleLink{id, rule->id, RuleScene::added, std::nullopt});
                            data.rules.push_back(std::move(*rule));
                        }
                    }
                    if (standard.contains("disabledRuleIds") && standard["disabledRuleIds"].is_array()) {
                        for (const Json& disabled : standard["disabledRuleIds"]) {
                            // Finds top-level rules and the added rules read so far, including
                            // those just above. An id not seen by now is dropped without a link.
                            const auto ruleId = ids.known(idText(disabled));
                            if (ruleId && !skippedRules.count(*ruleId))
                                data.links.push_back(ProfileRuleLink{id, *ruleId, RuleScene::disabled, std::nullopt});
                        }
                    }
                }
                if (isObject(overwrite, "scriptOverwrite")) {
                    const Json& script = overwrite["scriptOverwrite"];
                    std::optional<qint64> scriptId;
                    if (script.contains("scriptId") && !script["scriptId"].is_null()) scriptId = ids.known(idText(script["scriptId"]));
                    // A reference to a script that was not imported becomes null.
                    entry["scriptId"] = scriptId ? Json(*scriptId) : Json(nullptr);
                }
                entry["overwriteType"] = overwrite.contains("type") ? overwrite["type"] : Json(nullptr);
            }
            const QString source = sourceHome + QStringLiteral("/profiles/") + oldId + QStringLiteral(".yaml");
            // The old id passed plainId, so this path stays inside the profiles folder. A missing
            // file is no error: the profile is imported without it.
            if (QFile::exists(source)) safeCopy(source, targetHome + QStringLiteral("/profiles/%1.yaml").arg(id));
            // Read last, after id, scriptId and overwriteType have been set in the entry.
            data.profiles.push_back(Profile::fromJson(entry));
        }
    }

    if (map.contains("currentProfileId") && !map["currentProfileId"].is_null()) {
        const auto current = ids.known(idText(map["currentProfileId"]));
        // A current profile that was not imported becomes null rather than a dangling id.
        map["currentProfileId"] = current ? Json(*current) : Json(nullptr);
    }
    data.configMap = std::move(map);
    return data;
}

QCoro::Task<MigrationData> oldToNowTask(Json configMap) {
    const QString home = appPath().homeDirPath();
    // The worker holds its own copies, so it shares no data with the suspended coroutine.
    auto work = [configMap = std::move(configMap), home] { return oldToNow(configMap, home, home); };
    MigrationData data = co_await runInBackground(std::move(work));
    co_return data;
}

}  // namespace vantrel
