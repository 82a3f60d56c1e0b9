#include <gtest/gtest.h>

#include <limits>

#include "models/appearance.h"

using namespace vantrel;

TEST(ThemePropsTest, ReadsStoredTheme) {
    const ThemeProps read = ThemeProps::safeFromJson(Json::parse(
        R"({"primaryColors": [4286141768, 4292395203.0], "themeMode": "light", "schemeVariant": "tonalSpot",
            "textScale": {"enable": true}})"));
    ThemeProps expected;
    expected.primaryColors = {0xFF795548, 0xFFD8C0C3};
    expected.themeMode = ThemeMode::light;
    expected.schemeVariant = DynamicSchemeVariant::tonalSpot;
    expected.textScale = TextScale{true, 1.0};
    // Without "primaryColor" the record has none, not the default seed.
    EXPECT_EQ(read, expected);

    const ThemeProps kept = ThemeProps::fromJson(Json::parse(R"({"primaryColor": 4292395203})"));
    EXPECT_EQ(kept.primaryColor, 0xFFD8C0C3);
    EXPECT_EQ(kept.toJson()["primaryColor"], 4292395203LL);

    // Fractions are cut off; numbers beyond the integer range stop at its ends.
    const ThemeProps odd = ThemeProps::fromJson(Json::parse(R"({"primaryColors": [4286141768.9, 1e30, -1e30]})"));
    EXPECT_EQ(odd.primaryColors, (QList<qint64>{0xFF795548, std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()}));
}

TEST(ThemePropsTest, AnythingWrongInsideGivesTheSettingsDefault) {
    for (const char* bad : {R"({"themeMode": "light", "primaryColors": [4286141768, "red"]})",
                            R"({"themeMode": "dusk"})", R"({"themeMode": "Light"})",
                            R"({"schemeVariant": "pastel"})", R"({"textScale": 1.2})",
                            R"({"textScale": {"scale": "big"}})", R"({"primaryColor": "#7C5CF6"})",
                            R"({"pureBlack": 1})", R"("dark")"}) {
        const ThemeProps read = ThemeProps::safeFromJson(Json::parse(bad));
        EXPECT_EQ(read, defaultThemeProps()) << bad;
        EXPECT_EQ(read.primaryColor, kDefaultPrimaryColor) << bad;
    }
    EXPECT_EQ(ThemeProps::safeFromJson(Json()), defaultThemeProps());
}

TEST(ThemePropsTest, JsonForm) {
    EXPECT_EQ(dumpJson(ThemeProps{}.toJson()),
              R"({"primaryColor":null,"primaryColors":[4286141768,4278430196,4294967040,4290496972,4289450903,)"
              R"(4286340342,4284896144],"themeMode":"dark","schemeVariant":"content","pureBlack":false,)"
              R"("textScale":{"enable":false,"scale":1.0}})");
    ThemeProps t = defaultThemeProps();
    t.textScale.scale = 1.25;
    t.schemeVariant = DynamicSchemeVariant::fruitSalad;
    EXPECT_EQ(ThemeProps::fromJson(t.toJson()), t);
    EXPECT_EQ(t.textScale.toString(), "TextScale(enable: false, scale: 1.25)");
}
