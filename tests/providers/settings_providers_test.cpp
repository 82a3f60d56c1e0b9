#include <gtest/gtest.h>

#include "providers/settings_providers.h"

using namespace vantrel;

TEST(SettingsProvidersTest, SeededFromTheStoredSettingsAndRecombined) {
    Config stored;
    stored.currentProfileId = 42;
    stored.patchClashConfig.mixedPort = 7891;
    SettingsProviders settings(stored);
    EXPECT_EQ(settings.currentProfileIdProvider(), 42);
    EXPECT_FALSE(settings.davSettingProvider().has_value());
    EXPECT_EQ(settings.configProvider(), stored);
}

TEST(SettingsProvidersTest, AnEqualUpdateChangesNothingAndTriggersNoSave) {
    SettingsProviders settings;
    int saves = 0;
    auto sub = settings.configProvider.listen([&](const Config&, const Config&) { ++saves; });
    settings.appSettingProvider.update([](AppSettingProps p) { return p; });
    settings.patchClashConfigProvider.set(PatchClashConfig{});
    EXPECT_EQ(saves, 0);
}

TEST(SettingsProvidersTest, ASectionChangeGivesANewConfigWithTheOthersUnchanged) {
    SettingsProviders settings;
    const Config before = settings.configProvider();
    std::vector<Config> seen;
    auto sub = settings.configProvider.listen([&](const Config&, const Config& next) { seen.push_back(next); });
    settings.patchClashConfigProvider.update([](PatchClashConfig p) {
        p.tun.enable = !p.tun.enable;
        return p;
    });
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NE(seen[0].patchClashConfig.tun.enable, before.patchClashConfig.tun.enable);
    Config expected = before;
    expected.patchClashConfig.tun.enable = seen[0].patchClashConfig.tun.enable;
    EXPECT_EQ(seen[0], expected);
}
