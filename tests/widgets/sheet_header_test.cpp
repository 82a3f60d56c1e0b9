/*
 * Checks which extra button a sheet header shows and on which side, and how type texts and scroll
 * offsets are read. Each row of the table becomes one test: its inputs go through
 * sheetHeaderLayout, and the result is compared with the expected layout as a whole. CaseName
 * builds the test's name from the row's text and position.
 */
#include <gtest/gtest.h>

#include "widgets/geometry/sheet_header.h"
#include "widgets/test_names.h"

using namespace vantrel;

namespace {

// Rows fill these fields by position, so their order is part of the table. CaseName finds the text
// through the field called name; without it, tests would be called case0, case1 and so on.
struct HeaderCase {
    const char* name;
    SheetType type;
    bool nestedPop;
    bool firstNestedRoute;
    int actions;
    SheetHeaderLayout expected;
};

class SheetHeaderTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(SheetHeaderTest, PlacesCloseAndBackWhereTheyBelong) {
    const HeaderCase& c = GetParam();
    EXPECT_EQ(sheetHeaderLayout(c.type, c.nestedPop, c.firstNestedRoute, c.actions), c.expected) << c.name;
}

constexpr auto kClose = SheetExtraButton::close;
constexpr auto kBack = SheetExtraButton::back;
constexpr auto kNone = SheetExtraButton::none;

// A page gets no extra button, whatever the other inputs. A nested pop beyond the first route
// gives back, which leads even with 0 actions. Otherwise it is close, leading only when there are
// actions.
INSTANTIATE_TEST_SUITE_P(
    Cases, SheetHeaderTest,
    ::testing::Values(
        HeaderCase{"page: only its own back button", SheetType::page, false, false, 0, {kNone, false, true}},
        HeaderCase{"page with actions, nested", SheetType::page, true, false, 2, {kNone, false, true}},
        HeaderCase{"side sheet without actions: close ends the row", SheetType::sideSheet, false, true, 0, {kClose, false, false}},
        HeaderCase{"side sheet with actions: close leads", SheetType::sideSheet, false, true, 2, {kClose, true, false}},
        HeaderCase{"bottom sheet without actions", SheetType::bottomSheet, false, true, 0, {kClose, false, false}},
        HeaderCase{"bottom sheet with an action", SheetType::bottomSheet, false, true, 1, {kClose, true, false}},
        HeaderCase{"nested, first level: close", SheetType::sideSheet, true, true, 0, {kClose, false, false}},
        HeaderCase{"nested, first level with actions", SheetType::sideSheet, true, true, 1, {kClose, true, false}},
        HeaderCase{"nested, deeper level: back leads", SheetType::sideSheet, true, false, 0, {kBack, true, false}},
        HeaderCase{"nested, deeper level with actions", SheetType::bottomSheet, true, false, 3, {kBack, true, false}},
        // No nested navigator: whatever route holds the sheet, it closes.
        HeaderCase{"no nested pop, not a first route", SheetType::sideSheet, false, false, 0, {kClose, false, false}}),
    CaseName());

// A text that is not known, such as "dialog", falls back to page. The threshold is exclusive: 6
// does not count as scrolled, 6.5 does.
TEST(SheetHeader, TypeTextsAndTheFloatingHeaderThreshold) {
    EXPECT_EQ(sheetTypeFromText("sideSheet"), SheetType::sideSheet);
    EXPECT_EQ(sheetTypeFromText("bottomSheet"), SheetType::bottomSheet);
    EXPECT_EQ(sheetTypeFromText("page"), SheetType::page);
    EXPECT_EQ(sheetTypeFromText("dialog"), SheetType::page);
    EXPECT_FALSE(floatingHeaderScrolled(0));
    EXPECT_FALSE(floatingHeaderScrolled(6));  // back at 6: opaque again
    EXPECT_TRUE(floatingHeaderScrolled(6.5));
    EXPECT_FALSE(floatingHeaderScrolled(-20));  // overscroll at the top
}

}  // namespace
