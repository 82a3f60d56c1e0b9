#include <gtest/gtest.h>

#include <QDateTime>
#include <QFontInfo>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QRegularExpression>
#include <QResource>

#include <cmath>

#include "common/color_ext.h"
#include "widgets/items/rounded_box.h"
#include "models/color_scheme.h"
#include "widgets/models/card_look.h"
#include "widgets/models/emoji_images.h"
#include "widgets/models/emoji_text.h"
#include "widgets/models/subscription_usage.h"
#include "widgets/models/theme.h"

using namespace vantrel;

namespace {

enum class Role { secondaryContainer, surfaceContainerHigh, surfaceContainerLow, surfaceContainerHighest, primary, error,
                  onSecondaryContainer, onSurfaceVariant, none };

QColor roleOf(const ColorScheme& s, Role role, int alpha = 255) {
    QRgb rgba = 0;
    switch (role) {
    case Role::secondaryContainer: rgba = s.secondaryContainer; break;
    case Role::surfaceContainerHigh: rgba = s.surfaceContainerHigh; break;
    case Role::surfaceContainerLow: rgba = s.surfaceContainerLow; break;
    case Role::surfaceContainerHighest: rgba = s.surfaceContainerHighest; break;
    case Role::primary: rgba = s.primary; break;
    case Role::error: rgba = s.error; break;
    case Role::onSecondaryContainer: rgba = s.onSecondaryContainer; break;
    case Role::onSurfaceVariant: rgba = s.onSurfaceVariant; break;
    case Role::none: return {};
    }
    return withAlpha(QColor::fromRgba(rgba), alpha);
}

}  // namespace

// Every state of a card in both themes: background, foreground, icon and the
// border idle and while hovered, focused or pressed.
TEST(CardColors, FollowTheTablesForEveryStateInBothThemes) {
    struct Row {
        bool filled, selected, warning;
        Role background;
        int backgroundAlpha;
        Role foreground;
        Role border;
        int borderAlpha;
        Role activeBorder;
        int activeBorderAlpha;
    };
    const std::vector<Row> rows{
        // filled
        {true, false, false, Role::surfaceContainerHigh, 255, Role::onSurfaceVariant, Role::none, 0, Role::none, 0},
        {true, true, false, Role::secondaryContainer, 204, Role::onSecondaryContainer, Role::none, 0, Role::none, 0},
        {true, false, true, Role::surfaceContainerHigh, 255, Role::error, Role::error, 255, Role::error, 255},
        {true, true, true, Role::secondaryContainer, 204, Role::error, Role::error, 255, Role::error, 255},
        // plain
        {false, false, false, Role::surfaceContainerLow, 255, Role::onSurfaceVariant, Role::surfaceContainerHighest, 255,
         Role::primary, 153},
        {false, true, false, Role::secondaryContainer, 255, Role::onSecondaryContainer, Role::primary, 255, Role::primary,
         204},
        {false, false, true, Role::surfaceContainerLow, 255, Role::error, Role::error, 77, Role::error, 97},
        {false, true, true, Role::secondaryContainer, 255, Role::error, Role::error, 153, Role::error, 204},
    };
    for (const Brightness brightness : {Brightness::light, Brightness::dark}) {
        const ColorScheme scheme = ColorScheme::fromSeed(0xFF7C5CF6, brightness, DynamicSchemeVariant::content);
        for (const Row& r : rows) {
            for (const bool active : {false, true}) {
                SCOPED_TRACE(testing::Message() << (brightness == Brightness::dark ? "dark " : "light ")
                                                << (r.filled ? "filled" : "plain") << " selected=" << r.selected
                                                << " warning=" << r.warning << " active=" << active);
                const CardColors c = cardColors(scheme, r.filled, r.selected, r.warning, active);
                EXPECT_EQ(c.background, roleOf(scheme, r.background, r.backgroundAlpha));
                EXPECT_EQ(c.foreground, roleOf(scheme, r.foreground));
                EXPECT_EQ(c.icon, roleOf(scheme, r.warning ? Role::error : Role::primary));
                const Role border = active ? r.activeBorder : r.border;
                if (border == Role::none) {
                    EXPECT_FALSE(c.border.has_value());
                } else {
                    ASSERT_TRUE(c.border.has_value());
                    EXPECT_EQ(*c.border, roleOf(scheme, border, active ? r.activeBorderAlpha : r.borderAlpha));
                }
            }
        }
    }
}

TEST(SubscriptionUsageView, ShowsUsedOverTotalAndExpiryOrNothingWithoutAQuota) {
    const QString never = QStringLiteral("Long term effective");
    const qint64 expire = QDateTime(QDate(2027, 3, 9), QTime(12, 0)).toSecsSinceEpoch();
    struct Case {
        SubscriptionInfo info;
        SubscriptionUsageView view;
    };
    const std::vector<Case> cases{
        {{}, {}},
        {{100, 200, 0, expire}, {}},  // used bytes but no quota
        {{512, 512, 4096, 0}, {true, 0.25, QStringLiteral("1KB / 4KB · Long term effective")}},
        {{0, 1536ll * 1024 * 1024, 100ll * 1024 * 1024 * 1024, expire},
         {true, 0.015, QStringLiteral("1.5GB / 100GB · 2027-03-09")}},
        {{3000, 3000, 1000, 0}, {true, 1.0, QStringLiteral("5.9KB / 1000B · Long term effective")}},  // over: full bar
    };
    for (const Case& c : cases) {
        const SubscriptionUsageView view = subscriptionUsageView(c.info, never);
        EXPECT_EQ(view.shown, c.view.shown) << c.info.toString().toStdString();
        EXPECT_NEAR(view.progress, c.view.progress, 1e-9) << c.info.toString().toStdString();
        EXPECT_EQ(view.text, c.view.text) << c.info.toString().toStdString();
    }
}

TEST(EmojiText, SplitsEmojiRunsAndEscapesEveryPiece) {
    struct Case {
        QString text;
        std::vector<TextRun> runs;
    };
    const std::vector<Case> cases{
        {QStringLiteral("plain"), {{QStringLiteral("plain"), false}}},
        {QStringLiteral(""), {}},
        {QStringLiteral("🇭🇰 Hong Kong 01"), {{QStringLiteral("🇭🇰"), true}, {QStringLiteral(" Hong Kong 01"), false}}},
        // A joined family and a skin tone stay one run; a variation selector stays with its symbol.
        {QStringLiteral("a👨‍👩‍👧b👍🏽❤️"),
         {{QStringLiteral("a"), false}, {QStringLiteral("👨‍👩‍👧"), true}, {QStringLiteral("b"), false},
          {QStringLiteral("👍🏽❤️"), true}}},
        {QStringLiteral("1️⃣x"), {{QStringLiteral("1️⃣"), true}, {QStringLiteral("x"), false}}},
        // A joiner without an emoji before it is ordinary text.
        {QStringLiteral("a\u200Db"), {{QStringLiteral("a\u200Db"), false}}},
    };
    for (const Case& c : cases) EXPECT_EQ(splitEmoji(c.text), c.runs) << c.text.toStdString();

    // A leading emoji is its first sequence only: the next flag of a run of
    // flags, a joined family whole, nothing for text that starts otherwise.
    struct Lead {
        QString text;
        std::optional<LeadingEmoji> lead;
    };
    const std::vector<Lead> leads{
        {QStringLiteral("🇭🇰 HK-01"), LeadingEmoji{QStringLiteral("🇭🇰"), QStringLiteral(" HK-01")}},
        {QStringLiteral("🇭🇰🇸🇬 x"), LeadingEmoji{QStringLiteral("🇭🇰"), QStringLiteral("🇸🇬 x")}},
        {QStringLiteral("👨‍👩‍👧b"), LeadingEmoji{QStringLiteral("👨‍👩‍👧"), QStringLiteral("b")}},
        {QStringLiteral("1️⃣"), LeadingEmoji{QStringLiteral("1️⃣"), QString()}},
        {QStringLiteral("HK 🇭🇰"), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const Lead& c : leads) EXPECT_EQ(leadingEmoji(c.text), c.lead) << c.text.toStdString();
}

// Emoji in rich text are images drawn once from the emoji face: a flag laid
// out through the face would decode its bitmap again for every layout.
TEST(EmojiText, RichTextShowsEachEmojiAsAnImageAndEscapesTheRest) {
    ASSERT_TRUE(loadBundledFonts());
    const QString rich = emojiStyledText(QStringLiteral("<img src=x> 🚀 & 🇭🇰🇸🇬<b>"), 14);
    const QRegularExpression tag(QStringLiteral("<img src=\"image://emoji/([0-9a-f-]+)@14\" width=\"(\\d+)\" height=\"14\" align=\"top\">"));
    QStringList ids;
    for (auto it = tag.globalMatch(rich); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        ids << m.captured(1);
        EXPECT_GE(m.captured(2).toInt(), 14) << rich.toStdString();  // the face's emoji are wider than high
    }
    // Two flags in a row are two images, each of its pair of letters.
    EXPECT_EQ(ids, (QStringList{"1f680", "1f1ed-1f1f0", "1f1f8-1f1ec"}));
    QString rest = rich;
    rest.remove(tag);
    EXPECT_EQ(rest, QStringLiteral("&lt;img src=x&gt;  &amp; &lt;b&gt;"));
}

TEST(EmojiText, ImagesAreDrawnForWellFormedIdsOnly) {
    ASSERT_TRUE(loadBundledFonts());
    const QImage rocket = emojiImage(QStringLiteral("1f680@20"));
    ASSERT_FALSE(rocket.isNull());
    EXPECT_EQ(rocket.height(), 20);
    EXPECT_EQ(rocket.width(), int(std::ceil(emojiWidth(QStringLiteral("🚀"), 20))));
    // Something of the emoji is drawn, in colour.
    bool coloured = false;
    for (int y = 0; y < rocket.height() && !coloured; ++y)
        for (int x = 0; x < rocket.width() && !coloured; ++x) {
            const QColor c = rocket.pixelColor(x, y);
            coloured = c.alpha() > 200 && (c.red() != c.green() || c.green() != c.blue());
        }
    EXPECT_TRUE(coloured);
    for (const char* id : {"", "1f680", "@20", "1f680@0", "1f680@-3", "1f680@9999", "xyz@20", "1f680-@20",
                           "110000@20", "d800@20", "0@20", "1f680@20px"})
        EXPECT_TRUE(emojiImage(QString::fromLatin1(id)).isNull()) << id;
}

TEST(ThemeScale, TextScaleIsClampedAndLengthsFollowIt) {
    struct Case {
        bool enabled;
        double stored, platform, scale, factor;
    };
    for (const Case& c : std::vector<Case>{{true, 1.4, 1.0, 1.4, 1.2},
                                           {true, 2.0, 1.0, 1.4, 1.2},
                                           {true, 0.5, 1.0, 0.8, 0.9},
                                           {false, 1.4, 1.1, 1.1, 1.05},
                                           {false, 1.4, 3.0, 1.4, 1.2}}) {
        EXPECT_DOUBLE_EQ(clampedTextScale(c.enabled, c.stored, c.platform), c.scale);
        EXPECT_DOUBLE_EQ(layoutFactor(c.scale), c.factor);
    }
    EXPECT_EQ(typeStyle(QStringLiteral("bodyMedium")), (TypeStyle{14, 20, QFont::Normal}));
    EXPECT_EQ(typeStyle(QStringLiteral("titleSmall")), (TypeStyle{14, 20, QFont::Medium}));
    EXPECT_EQ(typeStyle(QStringLiteral("no such style")), typeStyle(QStringLiteral("bodyMedium")));
    EXPECT_EQ(typeStyleNames().size(), 15);
}

TEST(ThemeFonts, BundledFacesLoadAndTheViewNamesFindThem) {
    ASSERT_TRUE(loadBundledFonts());
    for (const char* family : {kBodyFontFamily, kMonoFontFamily, kEmojiFontFamily, kIconFontFamily, kCjkFontFamily}) {
        const QFontInfo info(QFont(QString::fromLatin1(family)));
        EXPECT_FALSE(info.family().contains(QLatin1String("DejaVu"))) << family << " → " << info.family().toStdString();
    }
}

// Compressed faces would each be unpacked into a heap copy at start (the
// emoji face alone is 11 MB): they are stored as they are and read in place.
TEST(ThemeFonts, BundledFacesAreStoredUncompressed) {
    ASSERT_TRUE(loadBundledFonts());
    for (const char* file : {"MaterialIcons-Regular.ttf", "Roboto-Regular.ttf", "NotoColorEmoji.ttf", "wqy-microhei.ttc"}) {
        const QResource resource(QStringLiteral(":/Vantrel/fonts/") + QLatin1String(file));
        ASSERT_TRUE(resource.isValid()) << file;
        EXPECT_EQ(resource.compressionAlgorithm(), QResource::NoCompression) << file;
        EXPECT_EQ(qint64(resource.uncompressedSize()), resource.size()) << file;
    }
}

// A line of text laid out by Qt Quick in any style of the scale is as high
// as the theme's line height, which is what Measure gives, at every text
// scale, with an emoji and Chinese and Japanese (other faces) in it too.
TEST(ThemeFonts, LaidOutLinesTakeTheFixedLineHeight) {
    loadBundledFonts();
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nText { text: \"Xg 🚀 中文 かな\"; lineHeightMode: Text.FixedHeight }", QUrl());
    std::unique_ptr<QObject> text(component.create());
    ASSERT_TRUE(text) << component.errorString().toStdString();
    for (const double scale : {0.8, 1.0, 1.4}) {
        for (const QString& style : typeStyleNames()) {
            SCOPED_TRACE(style.toStdString() + " at " + std::to_string(scale));
            const double height = typeStyleLineHeight(style, scale);
            text->setProperty("font", typeStyleFont(style, scale));
            text->setProperty("lineHeight", height);
            EXPECT_DOUBLE_EQ(text->property("implicitHeight").toDouble(), height);
            // Never below the scale's own height.
            EXPECT_GE(height, qRound(typeStyle(style).lineHeight * scale));
        }
    }
}

TEST(RoundedBox, CornersAreClampedToHalfTheShorterSide) {
    const QRectF rect(0, 0, 100, 40);
    // Square corners: the path is the rectangle.
    EXPECT_EQ(roundedBoxPath(rect, 0, 0, 0, 0).boundingRect(), rect);
    EXPECT_TRUE(roundedBoxPath(rect, 0, 0, 0, 0).contains(QPointF(0.5, 0.5)));
    // Rounded top only: the top corners are cut, the bottom ones are not.
    const QPainterPath top = roundedBoxPath(rect, 14, 14, 0, 0);
    EXPECT_FALSE(top.contains(QPointF(1, 1)));
    EXPECT_TRUE(top.contains(QPointF(1, 39)));
    // A radius beyond half the height is taken as half the height, never more.
    const QPainterPath pill = roundedBoxPath(rect, 100, 100, 100, 100);
    EXPECT_EQ(pill.boundingRect(), rect);
    EXPECT_TRUE(pill.contains(QPointF(20, 20)));
    EXPECT_FALSE(pill.contains(QPointF(2, 2)));
}
