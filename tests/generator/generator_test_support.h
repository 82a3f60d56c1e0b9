#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "core_harness.h"
#include "generator/get_profile.h"
#include "generator/setup_state_loader.h"

namespace vantrel::test {

// The core's reading of a profile through the stand-in core over its pipe,
// with the rule lines moved from the core's "rule" to "rules" as the core
// controller hands them on.
class StandinConfigReader : public CoreConfigReader {
public:
    explicit StandinConfigReader(CoreHarness& core) : m_core(core) {}
    QCoro::Task<Json> getConfig(qint64 profileId) override;
    int calls = 0;

private:
    CoreHarness& m_core;
};

// Overwrite data held in memory; records the queries in their order and can
// fail one of them.
class FakeOverwriteSource : public OverwriteDataSource {
public:
    std::vector<Rule> addedRules;
    std::vector<Rule> customRules;
    std::vector<ProxyGroup> proxyGroups;
    std::optional<Script> script;
    QString failing;  // the query that raises, by name
    QStringList queries;

    QCoro::Task<std::vector<Rule>> queryAddedRules(qint64 profileId) override;
    QCoro::Task<std::vector<Rule>> queryProfileCustomRules(qint64 profileId) override;
    QCoro::Task<std::vector<ProxyGroup>> queryProxyGroups(qint64 profileId) override;
    QCoro::Task<std::optional<Script>> getScript(qint64 scriptId) override;

private:
    void record(const QString& query, qint64 id);
};

// Rules from their core lines.
std::vector<Rule> rulesOf(const QStringList& lines);

// The YAML as the stand-in core reads it.
Json readYaml(const QString& text);

// Starts the stand-in core with the app's home as its home.
void startCoreInAppHome(CoreHarness& core);

// Writes a profile file where the core reads it.
void writeProfile(qint64 id, const QString& yaml);

}  // namespace vantrel::test
