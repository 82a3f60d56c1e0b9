/*
 * Checks the empty-state pictures twice: first as SVG text, then as loaded QML items. The text
 * test recolours each file with a light and a dark set of colours and compares the results byte by
 * byte, so that nothing but colours may differ. The item test builds each type by name and checks
 * the picture and star inside it. Both walk the same table, so a new illustration needs just one
 * more entry there.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSet>
#include <QSvgRenderer>

#include "widgets/items/star_shape.h"
#include "widgets/items/themed_svg.h"
#include "widgets/quick_fixture.h"

using namespace vantrel;
using vantrel::test::QuickFixture;

namespace {

struct Illustration {
    const char* type;
    const char* asset;
    double points;
};

const Illustration kIllustrations[] = {
    {"LogEmptyIllustration", "log.svg", 5},           {"ProxyEmptyIllustration", "proxy.svg", 12},
    {"DataEmptyIllustration", "data.svg", 3},         {"ProfileEmptyIllustration", "profile.svg", 8},
    {"ScriptEmptyIllustration", "script.svg", 3},     {"RuleEmptyIllustration", "rule.svg", 7},
    {"ConnectionEmptyIllustration", "connection.svg", 4},
};

QByteArray asset(const char* name) {
    QFile file(QStringLiteral(":/Vantrel/Widgets/images/empty/") + QLatin1String(name));
    // A missing resource gives an empty array, which the caller's ASSERT reports with the file
    // name.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// Each picture uses only the four placeholder colours, so all of it follows
// the scheme; light and dark differ only in the substituted colours.
TEST(EmptyStates, PicturesFollowTheSchemeInEveryColour) {
    const QSet<QString> placeholders{"#E8DEF8", "#6750A4", "#FDF7FF", "#C4C7C5"};
    // The closing word boundary keeps the first six digits of a longer run from being taken for a
    // colour.
    const QRegularExpression colour(QStringLiteral("#[0-9A-Fa-f]{6}\\b"));
    for (const Illustration& i : kIllustrations) {
        const QByteArray svg = asset(i.asset);
        ASSERT_FALSE(svg.isEmpty()) << i.asset;
        for (const auto& match : colour.globalMatch(QString::fromLatin1(svg)))
            EXPECT_TRUE(placeholders.contains(match.captured())) << i.asset << " " << qPrintable(match.captured());

        const QByteArray light = ThemedSvg::recolor(svg, QColor("#e8def8").darker(110), QColor("#6750a4"),
                                                    QColor("#fef7ff"), QColor("#cac4d0"));
        const QByteArray dark = ThemedSvg::recolor(svg, QColor("#4a4458"), QColor("#d0bcff"), QColor("#141218"),
                                                   QColor("#49454f"));
        // The search is case-sensitive: the light colour "#6750a4" equals a placeholder in value,
        // but its lower case shows that it was substituted.
        for (const QString& p : placeholders) EXPECT_FALSE(light.contains(p.toLatin1())) << i.asset;
        EXPECT_TRUE(light.contains("#6750a4")) << i.asset;  // written with its '#'
        EXPECT_TRUE(QSvgRenderer(light).isValid()) << i.asset;
        EXPECT_TRUE(QSvgRenderer(dark).isValid()) << i.asset;
        // Equal lengths are required before the loop below, which uses one index for both arrays.
        ASSERT_EQ(light.size(), dark.size()) << i.asset;
        // Every difference lies inside a colour written as "#rrggbb".
        for (qsizetype at = 0; at < light.size(); ++at) {
            if (light[at] == dark[at]) continue;
            // With a '#' at 10 the digits sit at 11 to 16, so a permitted difference is 1 to 6
            // bytes after the nearest '#' before it.
            const qsizetype hash = light.lastIndexOf('#', at);
            EXPECT_TRUE(hash >= 0 && at - hash >= 1 && at - hash <= 6) << i.asset << " at " << at;
        }
    }
}

TEST(EmptyStates, EachIllustrationLoadsItsPictureOnItsStar) {
    for (const Illustration& i : kIllustrations) {
        QuickFixture fixture;
        // The type name goes straight into the QML source, so a type the module doesn't provide
        // ends at the null check.
        QQuickItem* item = fixture.load(QByteArray("import QtQuick\nimport Vantrel.Widgets\n") + i.type + " {}");
        ASSERT_NE(item, nullptr) << i.type;
        EXPECT_EQ(item->implicitWidth(), 200);
        auto* picture = item->findChild<ThemedSvg*>(QStringLiteral("illustrationPicture"));
        ASSERT_NE(picture, nullptr) << i.type;
        EXPECT_FALSE(picture->failed()) << i.type;
        // Just the end is compared, which leaves the prefix of the source URL open.
        EXPECT_TRUE(picture->source().endsWith(QLatin1String(i.asset))) << i.type;
        auto* star = item->findChild<StarShape*>();
        ASSERT_NE(star, nullptr) << i.type;
        EXPECT_EQ(star->points(), i.points) << i.type;
    }
}
