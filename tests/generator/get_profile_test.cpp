#include <gtest/gtest.h>

#include "common/app_path.h"
#include "common/file_ext.h"
#include "common/javascript.h"
#include "common/timings.h"
#include "generator_test_support.h"
#include "providers/global_state.h"
#include "support/test_support.h"

using namespace vantrel;
using namespace vantrel::test;
using namespace std::chrono_literals;

namespace {

constexpr qint64 kProfileId = 31;

// The one group and the one rule are what the tests look for: "MATCH,Proxy" in the result means
// the profile's own rules were kept, and the group name "Proxy" means its groups were.
const QString kProfile = QStringLiteral(R"(proxies:
  - {name: a, type: http, server: 127.0.0.1, port: 8080}
proxy-groups:
  - {name: Proxy, type: select, proxies: [a]}
dns: {enable: true}
rules:
  - MATCH,Proxy
)");

class GetProfile : public ::testing::Test {
protected:
    void SetUp() override {
        timings().noticeDuration = 50ms;  // notices show one after the other
        startCoreInAppHome(core);
        writeProfile(kProfileId, kProfile);
    }

    // The timings are shared by the whole process, so the shortened notice time would otherwise
    // carry over into later tests.
    void TearDown() override { timings() = Timings{}; }

    // A state that carries every kind of overwrite data; the type decides what counts.
    static SetupState stateOf(OverwriteType type, std::optional<Script> script = std::nullopt) {
        SetupState state;
        state.profileId = kProfileId;
        state.overwriteType = type;
        // The added and the custom rule name different domains, so a result shows which of the two
        // lists it was built from.
        state.addedRules = rulesOf({QStringLiteral("DOMAIN,added.example,REJECT")});
        state.rules = rulesOf({QStringLiteral("DOMAIN,custom.example,DIRECT")});
        ProxyGroup group;
        group.name = QStringLiteral("Custom");
        group.proxies = std::vector<QString>{QStringLiteral("a")};
        state.proxyGroups = {group};
        state.script = std::move(script);
        return state;
    }

    Json generate(const SetupState& state) {
        // Default patch and settings are used, which leaves the state and the profile file as the
        // only inputs that differ between tests.
        const GeneratedConfig generated = runTask(getProfile(reader, PatchClashConfig{}, state, GenerationSettings{}));
        return readYaml(generated.a);
    }

    static std::vector<std::string> groupNames(const Json& config) {
        std::vector<std::string> names;
        for (const Json& group : config["proxy-groups"]) names.push_back(group["name"].get<std::string>());
        return names;
    }

    CoreHarness core;
    StandinConfigReader reader{core};
};

Script scriptWith(const QString& text) {
    Script script = Script::create(QStringLiteral("Rename"));
    return script.save(text);
}

}  // namespace

TEST_F(GetProfile, NoProfileGivesTwoEmptyTextsWithoutAskingTheCore) {
    SetupState state = stateOf(OverwriteType::standard);
    // The rest of the state stays filled, so the empty result can come only from the absent id.
    state.profileId.reset();
    EXPECT_EQ(runTask(getProfile(reader, PatchClashConfig{}, state, GenerationSettings{})), GeneratedConfig{});
    EXPECT_EQ(reader.calls, 0);
}

TEST_F(GetProfile, TheOverwriteTypeDecidesWhichOverwriteDataCounts) {
    const Json standard = generate(stateOf(OverwriteType::standard));
    // The added rule stands before the profile's own. Rules are matched from the top and MATCH
    // takes everything, so an added rule behind it would have no effect.
    EXPECT_EQ(standard["rules"], Json::parse(R"(["DOMAIN,added.example,REJECT", "MATCH,Proxy"])"));
    EXPECT_EQ(groupNames(standard), std::vector<std::string>{"Proxy"});

    const Json custom = generate(stateOf(OverwriteType::custom));
    // Custom data replaces the profile's rules and groups instead of joining them: neither
    // "MATCH,Proxy" nor the group "Proxy" is left.
    EXPECT_EQ(custom["rules"], Json::parse(R"(["DOMAIN,custom.example,DIRECT"])"));
    EXPECT_EQ(groupNames(custom), std::vector<std::string>{"Custom"});

    const Json script = generate(stateOf(OverwriteType::script, scriptWith(QStringLiteral(
        "function main(c) { c['proxy-groups'][0].name = 'Renamed'; c.rules = ['MATCH,Renamed']; return c; }"))));
    EXPECT_EQ(script["rules"], Json::parse(R"(["MATCH,Renamed"])"));
    EXPECT_EQ(groupNames(script), std::vector<std::string>{"Renamed"});
    // The profile has no proxy-providers. The empty object is put in for the script before main
    // runs, which makes the key a sign that a script ran.
    EXPECT_EQ(script["proxy-providers"], Json::object());
}

TEST_F(GetProfile, AScriptWithoutTextLeavesTheProfileAsItIs) {
    Script missing = Script::create(QStringLiteral("Gone"));  // no file
    // Three ways to have no text: no script at all, a script that was created but never saved, and
    // one saved with an empty text.
    for (const std::optional<Script>& script : {std::optional<Script>(), std::optional<Script>(missing),
                                                std::optional<Script>(scriptWith(QString()))}) {
        const Json config = generate(stateOf(OverwriteType::script, script));
        EXPECT_EQ(config["rules"], Json::parse(R"(["MATCH,Proxy"])"));
        EXPECT_FALSE(config.contains("proxy-providers")) << "a script ran";
    }
}

TEST_F(GetProfile, TheCoresAndTheScriptsErrorsReachTheCaller) {
    // The bracket is never closed, so the core cannot parse the file. Its error comes back as a
    // reply with code -1, which the reader raises as an AppError.
    writeProfile(kProfileId, QStringLiteral("proxies: [unclosed\n"));
    try {
        generate(stateOf(OverwriteType::standard));
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.message().startsWith("yaml: ")) << e.message().toStdString();
    }

    // The readable profile has to be back first, or the core's error would come before the script
    // gets to run.
    writeProfile(kProfileId, kProfile);
    const SetupState failing = stateOf(OverwriteType::script, scriptWith(QStringLiteral("function main(c) { throw new Error('bad node'); }")));
    try {
        generate(failing);
        FAIL() << "no error";
    } catch (const ScriptError& e) {
        EXPECT_EQ(e.message(), R"(The script "Rename" failed: Error: bad node)");
    }
}

TEST_F(GetProfile, ThePreviewShowsAFailureAsANoticeAndGetsNoText) {
    // The state is taken by value, so the coroutine keeps its own copy for as long as it lives.
    auto stateTask = [](SetupState state) -> QCoro::Task<SetupState> { co_return state; };
    auto failingState = []() -> QCoro::Task<SetupState> {
        throw AppError(QStringLiteral("database is locked"));
        // Never reached, but the co_return makes this lambda a coroutine. Without it the error
        // would be thrown at the call itself, before getProfileWithId had a task to await.
        co_return SetupState{};
    };
    // A reference, so each later check sees the notices shown by then.
    const auto& shown = globalState().notices().shown();

    const QString text = runTask(getProfileWithId(reader, stateTask(stateOf(OverwriteType::standard)), PatchClashConfig{},
                                                  GenerationSettings{}));
    EXPECT_TRUE(text.contains("DOMAIN,added.example,REJECT"));
    EXPECT_TRUE(shown.get().empty());

    EXPECT_EQ(runTask(getProfileWithId(reader, failingState(), PatchClashConfig{}, GenerationSettings{})), QString());
    ASSERT_EQ(shown.get().size(), 1u);
    EXPECT_EQ(shown.get().back().text, "database is locked");

    writeProfile(kProfileId, QStringLiteral("proxies: [unclosed\n"));
    EXPECT_EQ(runTask(getProfileWithId(reader, stateTask(stateOf(OverwriteType::standard)), PatchClashConfig{},
                                       GenerationSettings{})),
              QString());
    // The first notice may still be on show, and the second appears only after its 50 ms, hence
    // the wait.
    EXPECT_TRUE(waitUntil([&] { return shown.get().back().text.startsWith("yaml: "); }));
}
