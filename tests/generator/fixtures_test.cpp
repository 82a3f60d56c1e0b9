// Each folder under tests/data/generator is one case: a profile as the user
// has it (profile.yaml), the overwrite and settings (input.json, optionally
// script.js) and the "config.yaml" the app must write for them, byte for
// byte ("${PROFILES}" stands for the profiles folder of the test's home).
// The profile is parsed by the stand-in core over its pipe, as in the app,
// and the core must accept what the generator wrote.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include "common/app_path.h"
#include "common/file_ext.h"
#include "generator_test_support.h"
#include "support/test_support.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

const QString kDataDir = QStringLiteral(VANTREL_GENERATOR_DATA);

std::vector<std::string> caseNames() {
    std::vector<std::string> names;
    for (const QString& name : QDir(kDataDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        names.push_back(name.toStdString());
    return names;
}

QString readText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + path.toStdString());
    return QString::fromUtf8(file.readAll());
}

// A rule as a core line, or as the fields the rule editor stores (a MATCH
// rule there has no content).
std::vector<Rule> rulesIn(const Json& overwrite, const char* key) {
    std::vector<Rule> rules;
    for (const Json& entry : overwrite.value(key, Json::array())) {
        if (entry.is_string()) {
            rules.push_back(Rule::parse(fromStd(entry.get<std::string>())));
            continue;
        }
        Rule rule;
        rule.ruleAction = enumFromText<RuleAction>(fromStd(entry.at("ruleAction").get<std::string>()));
        rule.content = jsonOptional<QString>(entry, "content");
        rule.ruleTarget = jsonOptional<QString>(entry, "ruleTarget");
        rules.push_back(rule);
    }
    return rules;
}

// The app's default settings with the case's changes laid over them.
PatchClashConfig patchOf(const Json& changes) {
    Json patch = PatchClashConfig{}.toJson();
    patch.update(changes);
    return PatchClashConfig::fromJson(patch);
}

struct Case {
    Profile profile;
    FakeOverwriteSource overwrite;
    PatchClashConfig patch;
    GenerationSettings settings;
};

Case readCase(const QString& dir) {
    const Json input = parseJson(readText(dir + QStringLiteral("/input.json")));
    Case c;
    const Json& profile = input.at("profile");
    c.profile = Profile::normal();
    c.profile.id = profile.at("id").get<qint64>();
    c.profile.overwriteType = jsonField(profile, "overwriteType", OverwriteType::standard);
    c.profile.scriptId = jsonOptionalNumAsInt(profile, "scriptId");

    const Json overwrite = input.value("overwrite", Json::object());
    c.overwrite.addedRules = rulesIn(overwrite, "addedRules");
    c.overwrite.customRules = rulesIn(overwrite, "customRules");
    c.overwrite.proxyGroups = jsonField(overwrite, "proxyGroups", std::vector<ProxyGroup>());
    if (overwrite.contains("script")) {
        Script script;
        script.id = overwrite["script"].at("id").get<qint64>();
        script.label = fromStd(overwrite["script"].at("label").get<std::string>());
        c.overwrite.script = script.save(readText(dir + QStringLiteral("/script.js")));
    }

    const Json& settings = input.at("settings");
    c.patch = patchOf(settings.value("patchClashConfig", Json::object()));
    c.settings.defaultUA = jsonField(settings, "defaultUA", QString());
    c.settings.appendSystemDns = jsonField(settings, "appendSystemDns", false);
    c.settings.routeMode = jsonField(settings, "routeMode", RouteMode::config);
    c.settings.overrideDns = jsonField(settings, "overrideDns", false);
    return c;
}

class GeneratorFixture : public ::testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(GeneratorFixture, WritesTheExpectedConfigYaml) {
    const QString dir = kDataDir + QLatin1Char('/') + QString::fromStdString(GetParam());
    Case c = readCase(dir);
    CoreHarness core;
    startCoreInAppHome(core);
    writeProfile(c.profile.id, readText(dir + QStringLiteral("/profile.yaml")));

    const SetupState state =
        runTask(computeSetupState(c.profile.id, c.profile, c.patch.dns, c.settings.overrideDns, c.overwrite));
    StandinConfigReader reader(core);
    const GeneratedConfig generated = runTask(getProfile(reader, c.patch, state, c.settings));

    const QString expectedPath = dir + QStringLiteral("/config.yaml");
    if (qEnvironmentVariableIsSet("VANTREL_WRITE_FIXTURES")) {
        QString text = generated.a;
        safeWriteAsString(expectedPath, text.replace(appPath().profilesPath(), QStringLiteral("${PROFILES}")));
    }
    const QString expected = readText(expectedPath).replace(QStringLiteral("${PROFILES}"), appPath().profilesPath());
    EXPECT_EQ(generated.a.toStdString(), expected.toStdString());
    EXPECT_EQ(generated.b, QString::fromLatin1(QCryptographicHash::hash(expected.toUtf8(), QCryptographicHash::Md5).toHex()));

    // The same inputs give the same bytes, so an unchanged profile is not applied again.
    EXPECT_EQ(runTask(getProfile(reader, c.patch, state, c.settings)), generated);

    const QString written = appPath().homeDirPath() + QStringLiteral("/generated.yaml");
    safeWriteAsString(written, generated.a);
    EXPECT_EQ(core.request("validateConfig", written.toStdString()), Json("")) << "the core rejects the configuration";
}

INSTANTIATE_TEST_SUITE_P(Cases, GeneratorFixture, ::testing::ValuesIn(caseNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             for (char& ch : name)
                                 if (ch == '-') ch = '_';
                             return name;
                         });
