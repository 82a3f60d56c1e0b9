/*
 * Checks that value tuples compare by content and name their types and fields in their text form,
 * and that two notices made from one text still differ.
 */
#include <gtest/gtest.h>

#include "common/common_message.h"
#include "common/value_tuples.h"

using namespace vantrel;

TEST(ValueTuples, CompareByContent) {
    EXPECT_EQ((VM3<bool, bool, int>{true, false, 3}), (VM3<bool, bool, int>{true, false, 3}));
    EXPECT_NE((VM3<bool, bool, int>{true, false, 3}), (VM3<bool, bool, int>{true, true, 3}));
    const std::vector<int> a = {1, 2};
    const std::vector<int> b = {1, 2};
    // Two separate vectors with equal elements must count as equal, while the next line shows that
    // the order of the elements matters.
    EXPECT_EQ(VM<std::vector<int>>{a}, VM<std::vector<int>>{b});
    EXPECT_NE(VM<std::vector<int>>{a}, (VM<std::vector<int>>{{2, 1}}));
    EXPECT_EQ((VM5<int, int, int, int, QString>{1, 2, 3, 4, "x"}), (VM5<int, int, int, int, QString>{1, 2, 3, 4, "x"}));
}

TEST(ValueTuples, TextForm) {
    EXPECT_EQ((VM2<int, QString>{1, "x"}).toString(), "VM2<int, String>(a: 1, b: x)");
    EXPECT_EQ((VM<std::optional<int>>{std::nullopt}).toString(), "VM<int?>(a: null)");
    EXPECT_EQ((VM4<bool, bool, bool, bool>{true, false, true, false}).toString(),
              "VM4<bool, bool, bool, bool>(a: true, b: false, c: true, d: false)");
}

TEST(Notices, EachNoticeHasItsOwnId) {
    const auto a = CommonMessage::make("hello");
    const auto b = CommonMessage::make("hello");
    EXPECT_NE(a, b);
    EXPECT_EQ(a.duration, std::chrono::seconds(3));
    EXPECT_FALSE(a.actionState.has_value());
    EXPECT_EQ(a, a);
    // Only the beginning is compared, with the generated id spliced in, because the id changes
    // with each notice.
    EXPECT_TRUE(a.toString().startsWith("CommonMessage(id: " + a.id + ", text: hello, duration: 0:00:03.000000"));
}
