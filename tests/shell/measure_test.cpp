/*
 * Checks which text scale takes effect and whether the heights Measure computes match what Qt
 * Quick lays out. The layout test loads a small window from inline QML, hands a Measure to it
 * through the ShellBridge context and compares each computed height with a label's implicitHeight.
 * Style names are plain strings that the QML, Measure and typeStyleNames() must spell alike. The
 * remaining tests need no window: they look at caching, wrapping and the colour and font helpers.
 */
#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>

#include "common/num_ext.h"
#include "common/type_scale.h"
#include "qml/shell/shell_module.h"
#include "shell/measure.h"
#include "shell/qml/shell_bridge.h"
#include "shell/qml/text_style.h"

using namespace vantrel;

TEST(TextScale, IsClampedWhateverIsStored) {
    struct Case {
        bool enable;
        double stored;
        double platform;
        double expected;
    };
    // With enable set, the stored value counts and the platform's is ignored: 2.0 is cut to 1.4,
    // 0.5 is raised to 0.8, and 1.1 stays although the platform says 2.0. Without it the
    // platform's value counts within the same limits, so 1.2 stays, 3.0 gives 1.4 and 0.1 gives
    // 0.8.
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
    // Two reads of one height count as a single measurement; the first read of another style adds
    // the next.
    EXPECT_EQ(measure.measurements(), 1);
    measure.titleMediumHeight();
    EXPECT_EQ(measure.measurements(), 2);

    Measure larger(1.4);
    EXPECT_GT(larger.bodyMediumHeight(), first) << "a new instance follows the new scale";
}

// One line of text as the views lay it out: a label in a window whose font
// is the shell's (as the app's window), or in a style's font, each with the
// style's fixed line height; a face whose own line is taller than the
// scale's (titleLarge, bodySmall) must not come out higher than measured.
TEST(Measure, LineHeightsAreThoseOfTheLaidOutText) {
    // Qt Quick Controls takes its style when the controls are first loaded, so this has to come
    // before the component is created.
    QQuickStyle::setStyle(QStringLiteral("Material"));
    registerShellQmlModule();
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    // The styled label tests Shell.measure because the window is created before the loop below
    // supplies one. Its font is bound to styleName, so setting that property is enough to move the
    // one label through the styles.
    component.setData(R"(
import QtQuick
import QtQuick.Controls
import Vantrel.Shell
ApplicationWindow {
    font: Shell.font
    property alias body: body
    property alias styled: styled
    property string styleName: "bodyMedium"
    Label { id: body; text: "X"; lineHeightMode: Text.FixedHeight }
    Label { id: styled; text: "X"; lineHeightMode: Text.FixedHeight
            font: Shell.measure ? Shell.measure.font(styleName) : body.font }
}
)",
                      QUrl(QStringLiteral("qrc:/test/Window.qml")));
    std::unique_ptr<QObject> window(component.create());
    ASSERT_NE(window, nullptr) << component.errorString().toStdString();
    auto* body = window->property("body").value<QQuickItem*>();
    auto* styled = window->property("styled").value<QQuickItem*>();

    for (const double scale : {0.8, 1.0, 1.4}) {
        SCOPED_TRACE(scale);
        Measure measure(scale);
        ShellContext context;
        context.measure = &measure;
        ShellBridge::instance().setContext(context);
        body->setProperty("lineHeight", measure.bodyMediumHeight());
        EXPECT_DOUBLE_EQ(measure.bodyMediumHeight(), body->implicitHeight());
        EXPECT_EQ(body->property("font").value<QFont>().pixelSize(), scaledPixelSize(14, scale));
        const std::vector<std::pair<QString, double>> styles{
            {"titleMedium", measure.titleMediumHeight()}, {"bodyLarge", measure.bodyLargeHeight()},
            {"labelSmall", measure.labelSmallHeight()},   {"bodySmall", measure.bodySmallHeight()},
            {"titleSmall", measure.titleSmallHeight()}};
        for (const auto& [style, height] : styles) {
            window->setProperty("styleName", style);
            styled->setProperty("lineHeight", height);
            EXPECT_DOUBLE_EQ(height, styled->implicitHeight()) << style.toStdString();
        }
        // Every style of the scale, measured as a wrapped text of three lines.
        for (const QString& style : typeStyleNames()) {
            window->setProperty("styleName", style);
            const double line = measure.computeTextSize(QStringLiteral("X"), style).height();
            styled->setProperty("lineHeight", line);
            EXPECT_DOUBLE_EQ(line, styled->implicitHeight()) << style.toStdString();
            // The label breaks its lines at "\n" while the measured string uses U+2028, the
            // Unicode line separator; both must come to the same three lines.
            styled->setProperty("text", QStringLiteral("X\nX\nX"));
            EXPECT_DOUBLE_EQ(measure.computeTextSize(QStringLiteral("X\u2028X\u2028X"), style).height(),
                             styled->implicitHeight())
                << style.toStdString();
            // Back to one line, or the next style's single line would be compared with three.
            styled->setProperty("text", QStringLiteral("X"));
        }
        // The context holds the address of this pass's Measure, so it is emptied before that
        // object goes out of scope.
        ShellBridge::instance().setContext({});
    }
}

TEST(Measure, EmptyTextTakesOneLineAndWrappingAddsLines) {
    Measure measure(1.0);
    const QSizeF empty = measure.computeTextSize("", "bodyMedium");
    EXPECT_EQ(empty.width(), 0);
    EXPECT_DOUBLE_EQ(empty.height(), measure.bodyMediumHeight());

    const QString text = "a long notice text that has to wrap onto several lines at a narrow width";
    // The last argument is the number of lines allowed: at width 10000 the text fits on one, at
    // width 80 it needs more than two.
    EXPECT_FALSE(measure.computeTextIsOverflow(text, "bodyMedium", 10000, 1));
    EXPECT_TRUE(measure.computeTextIsOverflow(text, "bodyMedium", 80, 2));
}

TEST(TextStyle, DerivedStylesChangeOnlyTheirOnePart) {
    const QColor ink(10, 20, 30);
    // Only the alpha changes: 204 is 80 % of 255 and 153 is 60 %.
    EXPECT_EQ(TextStyle::toLight(ink), QColor(10, 20, 30, 204));
    EXPECT_EQ(TextStyle::toLighter(ink), QColor(10, 20, 30, 153));
    EXPECT_EQ(TextStyle::toLight(QColor()), QColor()) << "no colour stays no colour";

    QFont font;
    // The size is set in points because pointSizeF() gives -1 for a font sized in pixels;
    // adjustSize then adds to it, 14 + 2 = 16.
    font.setPointSizeF(14);
    EXPECT_DOUBLE_EQ(TextStyle::adjustSize(font, 2).pointSizeF(), 16);
    const QFont bold = TextStyle::toBold(font);
    EXPECT_EQ(bold.weight(), QFont::Bold);
    EXPECT_DOUBLE_EQ(bold.pointSizeF(), 14);
    EXPECT_EQ(TextStyle::toJetBrainsMono(font).families(), QStringList{"JetBrainsMono"});
}
