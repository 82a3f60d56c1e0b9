#include <gtest/gtest.h>

#include "shell/measure.h"
#include "shell/qml/text_style.h"

using namespace vantrel;

TEST(TextScale, IsClampedWhateverIsStored) {
    struct Case {
        bool enable;
        double stored;
        double platform;
        double expected;
    };
    const std::vector<Case> cases{{true, 2.0, 1.0, 1.4}, {true, 0.5, 1.0, 0.8}, {true, 1.1, 2.0, 1.1},
                                  {false, 2.0, 1.2, 1.2}, {false, 1.0, 3.0, 1.4}, {false, 1.0, 0.1, 0.8}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(effectiveTextScale(TextScale{c.enable, c.stored}, c.platform), c.expected) << c.stored;
}

TEST(Measure, LineHeightsAreMeasuredOncePerInstance) {
    Measure measure(1.0);
    const double first = measure.bodyMediumHeight();
    EXPECT_GT(first, 0);
    EXPECT_EQ(measure.bodyMediumHeight(), first);
    EXPECT_EQ(measure.measurements(), 1);
    measure.titleMediumHeight();
    EXPECT_EQ(measure.measurements(), 2);

    Measure larger(1.4);
    EXPECT_GT(larger.bodyMediumHeight(), first) << "a new instance follows the new scale";
}

TEST(Measure, EmptyTextTakesOneLineAndWrappingAddsLines) {
    Measure measure(1.0);
    const QSizeF empty = measure.computeTextSize("", "bodyMedium");
    EXPECT_EQ(empty.width(), 0);
    EXPECT_DOUBLE_EQ(empty.height(), measure.bodyMediumHeight());

    const QString text = "a long notice text that has to wrap onto several lines at a narrow width";
    EXPECT_FALSE(measure.computeTextIsOverflow(text, "bodyMedium", 10000, 1));
    EXPECT_TRUE(measure.computeTextIsOverflow(text, "bodyMedium", 80, 2));
}

TEST(TextStyle, DerivedStylesChangeOnlyTheirOnePart) {
    const QColor ink(10, 20, 30);
    EXPECT_EQ(TextStyle::toLight(ink), QColor(10, 20, 30, 204));
    EXPECT_EQ(TextStyle::toLighter(ink), QColor(10, 20, 30, 153));
    EXPECT_EQ(TextStyle::toLight(QColor()), QColor()) << "no colour stays no colour";

    QFont font;
    font.setPointSizeF(14);
    EXPECT_DOUBLE_EQ(TextStyle::adjustSize(font, 2).pointSizeF(), 16);
    const QFont bold = TextStyle::toBold(font);
    EXPECT_EQ(bold.weight(), QFont::Bold);
    EXPECT_DOUBLE_EQ(bold.pointSizeF(), 14);
    EXPECT_EQ(TextStyle::toJetBrainsMono(font).families(), QStringList{"JetBrainsMono"});
}
