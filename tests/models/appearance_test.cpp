/*
 * Checks how window and proxy style settings are read from JSON, written back and, for the window,
 * turned into an opening size.
 */
#include <gtest/gtest.h>

#include "models/appearance.h"

using namespace vantrel;

TEST(WindowPropsTest, OpeningSize) {
    struct Case {
        WindowProps props;
        QSizeF expected;
    };
    // Small sizes are raised, so 800 by 600 opens at 900 by 660. A side of zero or less discards
    // both sides: 1200 by 0 opens at 1040 by 760, not 1200 wide.
    const std::vector<Case> cases = {
        {{}, {1040, 760}},
        {{800, 600}, {900, 660}},
        {{1920, 1080}, {1920, 1080}},
        {{1200, 0}, {1040, 760}},
        {{-5, 700}, {1040, 760}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.props.size(), c.expected) << c.props.toString().toStdString();
}

TEST(WindowPropsTest, JsonForm) {
    const WindowProps read = WindowProps::fromJson(Json::parse(R"({"width": 1100, "height": 700})"));
    EXPECT_EQ(read, (WindowProps{1100.0, 700.0, std::nullopt, std::nullopt}));
    // Whole numbers come back with a decimal part because sizes are held as doubles, and unset
    // positions are written as null, not left out.
    EXPECT_EQ(dumpJson(read.toJson()), R"({"width":1100.0,"height":700.0,"top":null,"left":null})");
    const WindowProps placed{1000, 700, 10.5, 20};
    EXPECT_EQ(WindowProps::fromJson(placed.toJson()), placed);
    EXPECT_THROW(WindowProps::fromJson(Json::parse(R"({"width": "wide"})")), FormatError);
    EXPECT_EQ(placed.toString(), "WindowProps(width: 1000.0, height: 700.0, top: 10.5, left: 20.0)");
}

// A null name takes the default, but a name in the wrong case fails the read.
TEST(ProxiesStylePropsTest, NamesMustMatchExactly) {
    const auto read = ProxiesStyleProps::fromJson(Json::parse(R"({"type": "list", "cardType": null})"));
    EXPECT_EQ(read.type, ProxiesType::list);
    EXPECT_EQ(read.cardType, ProxyCardType::expand);
    EXPECT_EQ(dumpJson(ProxiesStyleProps{}.toJson()),
              R"({"type":"tab","sortType":"none","layout":"standard","iconStyle":"standard","cardType":"expand"})");
    EXPECT_THROW(ProxiesStyleProps::fromJson(Json::parse(R"({"cardType": "Expand"})")), FormatError);
}
