#include <gtest/gtest.h>

#include <map>

#include "providers/custom_overwrite_validity.h"

using namespace vantrel;

namespace {
ProxyGroup customGroup(const QString& name, std::optional<std::vector<QString>> proxies,
                       std::optional<std::vector<QString>> use) {
    ProxyGroup g;
    g.id = 1;
    g.profileId = 9;
    g.name = name;
    g.proxies = std::move(proxies);
    g.use = std::move(use);
    return g;
}

// A profile with one proxy, one provider and the custom group "Mine".
CustomOverwriteDate profileNames() {
    return CustomOverwriteDate::build({Proxy{"HK", "ss", std::nullopt}}, {customGroup("Mine", std::nullopt, std::nullopt)},
                                      {"prov"}, {});
}
}  // namespace

TEST(CustomOverwriteValidity, NamesMustExistExactly) {
    const CustomOverwriteDate data = profileNames();
    const CustomOverwriteDate empty = CustomOverwriteDate::build({}, {}, {}, {});
    struct Case {
        std::optional<QString> name;
        bool target, provider;
    };
    for (const auto& c : std::vector<Case>{{"HK", true, false},
                                           {"hk", false, false},  // case counts
                                           {"HK ", false, false},  // so do blanks
                                           {"DIRECT", true, false},
                                           {"REJECT", true, false},
                                           {"Mine", true, false},  // custom groups are targets
                                           {"prov", false, true},
                                           {std::nullopt, false, false}}) {
        EXPECT_EQ(customOverwriteTargetIsValid(data, c.name), c.target) << c.name.value_or("null").toStdString();
        EXPECT_EQ(customOverwriteProxyProviderIsValid(data, c.name), c.provider) << c.name.value_or("null").toStdString();
    }
    EXPECT_TRUE(customOverwriteTargetIsValid(empty, QString("DIRECT")));  // no proxies needed

    struct GroupCase {
        ProxyGroup group;
        bool valid;
    };
    for (const auto& c : std::vector<GroupCase>{
             {customGroup("G", std::nullopt, std::nullopt), true},
             {customGroup("Mine", std::vector<QString>{"Mine", "HK"}, std::vector<QString>{"prov"}), true},
             {customGroup("G", std::vector<QString>{"HK", "JP"}, std::nullopt), false},
             {customGroup("G", std::vector<QString>{}, std::vector<QString>{"other"}), false},
         }) {
        EXPECT_EQ(customOverwriteGroupIsValid(data, c.group), c.valid) << c.group.name.toStdString();
    }
    EXPECT_TRUE(customOverwriteUseIsValid(data, {}));
    EXPECT_FALSE(customOverwriteProxiesIsValid(data, {"DIRECT", "nope"}));
}

TEST(CustomOverwriteValidity, AnswersFollowTheProfilesNamesAndTellOnlyFlips) {
    std::map<qint64, std::unique_ptr<Cell<CustomOverwriteDate>>> sources;
    sources[9] = std::make_unique<Cell<CustomOverwriteDate>>(CustomOverwriteDate::build({}, {}, {}, {}));
    CustomOverwriteValidity validity([&](qint64 id) -> const Readable<CustomOverwriteDate>& { return *sources.at(id); });

    auto& target = validity.customOverwriteTargetIsValidProvider({9, QString("HK")});
    auto& group = validity.groupIsValid(9, customGroup("G", std::vector<QString>{"HK"}, std::vector<QString>{"prov"}));
    EXPECT_FALSE(target());  // until the profile has been read
    EXPECT_FALSE(group());
    int told = 0;
    auto sub = target.listenChanges([&] { ++told; });

    sources[9]->set(profileNames());
    EXPECT_TRUE(target());
    EXPECT_TRUE(group());
    EXPECT_EQ(told, 1);
    sources[9]->set(CustomOverwriteDate::build({Proxy{"HK", "ss", std::nullopt}, Proxy{"JP", "ss", std::nullopt}}, {},
                                               {"prov"}, {}));
    EXPECT_EQ(told, 1);  // still valid: nobody told
}

TEST(EditorState, HoldsTheEditedValueOrRaisesOutsideItsSheet) {
    ProxyGroupProvider unset;
    try {
        (void)unset.get();
        FAIL();
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(), "Initialization proxyGroupProvider error");
    }
    RuleProvider noRule;
    EXPECT_THROW((void)noRule.get(), AppError);
    try {
        noRule.update([](Rule r) { return r; });
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(), "Initialization RuleProvider error");
    }

    ProxyGroupProvider editing(customGroup("G", std::nullopt, std::nullopt));
    int told = 0;
    auto sub = editing.listenChanges([&] { ++told; });
    EXPECT_FALSE(editing.update([](ProxyGroup g) { return g; }));  // equal: not stored
    EXPECT_TRUE(editing.update([](ProxyGroup g) {
        g.name = "H";
        return g;
    }));
    EXPECT_EQ(editing.get().name, "H");
    EXPECT_EQ(told, 1);
}
