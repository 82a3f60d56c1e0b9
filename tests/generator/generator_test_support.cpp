#include "generator_test_support.h"

#include <gtest/gtest.h>

#include "common/app_path.h"
#include "common/file_ext.h"
#include "yaml_json.h"

namespace vantrel::test {

QCoro::Task<Json> StandinConfigReader::getConfig(qint64 profileId) {
    ++calls;
    const std::string path = appPath().getProfilePath(QString::number(profileId)).toStdString();
    const std::optional<Json> reply = m_core.tryRequest("getConfig", path);
    if (!reply) throw AppError(QStringLiteral("no reply to getConfig"));
    const Json& data = (*reply)["data"];
    // Code -1 marks a failure, and data then holds its text instead of a configuration. A reply
    // without a code counts as a success.
    if (reply->value("code", 0) == -1) throw AppError(fromStd(data.get<std::string>()));
    Json config = data;
    // A configuration without "rule" still gets the key "rules", with null as its value.
    Json rules = config.contains("rule") ? config["rule"] : Json(nullptr);
    config["rules"] = std::move(rules);
    config.erase("rule");
    co_return config;
}

void FakeOverwriteSource::record(const QString& query, qint64 id) {
    queries << QStringLiteral("%1(%2)").arg(query).arg(id);
    // Thrown after the query was noted, so a failed query appears in queries too.
    if (failing == query) throw AppError(QStringLiteral("database is locked"));
}

QCoro::Task<std::vector<Rule>> FakeOverwriteSource::queryAddedRules(qint64 profileId) {
    record(QStringLiteral("queryAddedRules"), profileId);
    co_return addedRules;
}

QCoro::Task<std::vector<Rule>> FakeOverwriteSource::queryProfileCustomRules(qint64 profileId) {
    record(QStringLiteral("queryProfileCustomRules"), profileId);
    co_return customRules;
}

QCoro::Task<std::vector<ProxyGroup>> FakeOverwriteSource::queryProxyGroups(qint64 profileId) {
    record(QStringLiteral("queryProxyGroups"), profileId);
    co_return proxyGroups;
}

QCoro::Task<std::optional<Script>> FakeOverwriteSource::getScript(qint64 scriptId) {
    record(QStringLiteral("getScript"), scriptId);
    co_return script;
}

std::vector<Rule> rulesOf(const QStringList& lines) {
    std::vector<Rule> rules;
    for (const QString& line : lines) rules.push_back(Rule::parse(line));
    return rules;
}

Json readYaml(const QString& text) { return standin::yamlToJson(text.toStdString()); }

void startCoreInAppHome(CoreHarness& core) {
    core.startConnected();
    const Json init = core.requestRecord("initClash", Json{{"home-dir", appPath().homeDirPath().toStdString()}, {"version", 10}});
    // ASSERT_EQ returns from the function it stands in, which therefore must return void.
    ASSERT_EQ(init, Json(true));
}

void writeProfile(qint64 id, const QString& yaml) { safeWriteAsString(appPath().getProfilePath(QString::number(id)), yaml); }

}  // namespace vantrel::test
