/*
 * Checks the proxies views from their plain functions up to the drawn card. The first tests run
 * tables of names, types, delays and taps through the functions that decide what a card shows or
 * stores, then do the same for the grid's heights and scroll offsets and for the keeper of the tab
 * controller. The text tests lay names out with a real font to see where they are cut. The last
 * two load the card in a Quick window, and there the QML module has to be registered before the
 * card is loaded.
 */
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QTest>
#include <QTextLayout>

#include "views/proxies/proxies_geometry.h"
#include "views/proxies/proxies_models.h"
#include "views/proxies/proxy_card.h"
#include "views/proxies/tab_controller.h"
#include "widgets/models/emoji_text.h"
#include "widgets/models/theme.h"
#include "widgets/quick_fixture.h"

using namespace vantrel;

namespace {
const QString kHK = QStringLiteral("🇭🇰");
const QString kSG = QStringLiteral("🇸🇬");
const QString kJP = QStringLiteral("🇯🇵");
const QString kKR = QStringLiteral("🇰🇷");
const QString kNL = QStringLiteral("🇳🇱");
const QString kGB = QStringLiteral("🇬🇧");
const QString kDE = QStringLiteral("🇩🇪");
// Names matching the Taiwan keywords are expected to give this flag, so the constant is named
// after the keyword and not after the letters of the flag.
const QString kTW = QStringLiteral("🇨🇳");
const QString kUS = QStringLiteral("🇺🇸");

// A card of the proxy HK-01 shown as `displayName`, its delay as given, with
// `extra` in its body.
QByteArray cardQml(const QString& displayName, const char* look, const char* delayText, const char* extra = "") {
    // The texts go into QML string literals unescaped, so a name must hold no double quote or
    // backslash. The four values are passed to one arg call, which replaces them in a single pass:
    // a percent sign inside a name is not taken for a placeholder.
    return QStringLiteral(R"(
import QtQuick
import Vantrel.Proxies
ProxyCard {
    width: 200; height: 100
    index: 0; name: "HK-01"; displayName: "%1"; proxyType: "Shadowsocks"; description: "Shadowsocks"
    banner: false; bannerText: ""; selected: false; pinned: false; pinnable: false
    delayLook: "%2"; delayText: "%3"; delayColor: "#4CAF50"
    %4
}
)")
        .arg(displayName, QLatin1String(look), QLatin1String(delayText), QLatin1String(extra))
        .toUtf8();
}
}  // namespace

TEST(ProxyCard, RegionFlagIsTheFirstMatchingRowWithLetterCaseCounting) {
    struct Case {
        QString name;
        QString flag;
    };
    // An empty flag means that no row matched. Where two rows match, the order of the rows decides
    // and not the place in the name: \"UK US\" gives the British flag because that row comes
    // before the American one.
    for (const auto& c : std::vector<Case>{
             {"HK-01", kHK},
             {"hk-01", ""},               // keywords are matched in their own case
             {"Hong Kong US", kHK},       // both rows match: the first row wins
             {"US via Hong Kong", kHK},   // …wherever the keywords stand
             {"Japan via SG", kSG},       // row 2 comes before row 3
             {"香港 IPLC", kHK},
             {"狮城 02", kSG},
             {"東京 03", kJP},
             {"首尔", kKR},
             {"荷蘭 NL", kNL},
             {"London 1", kGB},
             {"UK US", kGB},
             {"德国", kDE},
             {"Taiwan 4", kTW},
             {"United States", kUS},
             {"us-west", ""},
             {"japan", ""},
             {"", ""},
             {"Direct", ""},
         }) {
        EXPECT_EQ(regionFlag(c.name), c.flag) << c.name.toStdString();
    }
}

TEST(ProxyCard, DisplayNameLeadsWithTheFlagAndABlank) {
    // A name without a flag comes back unchanged, with no blank in front.
    EXPECT_EQ(proxyDisplayName("HK-01"), kHK + " HK-01");
    EXPECT_EQ(proxyDisplayName("hk-01"), "hk-01");
    EXPECT_EQ(proxyDisplayName(""), "");
}

TEST(ProxyCard, NotesAreShownAsTheirTextWithoutRules) {
    struct Case {
        QString name;
        bool banner;
        QString text;
    };
    // Heavy rules are stripped from the shown text, but they also make a banner by themselves: a
    // name of nothing but rules is a banner with empty text. The other notes are recognised by
    // their words and keep their whole text.
    for (const auto& c : std::vector<Case>{
             {"━━━ 剩余流量 ━━━", true, "剩余流量"},
             {"━━━━━━━━", true, ""},
             {"套餐到期：2027-01-01", true, "套餐到期：2027-01-01"},
             {"官网 example.org", true, "官网 example.org"},
             {"客服", true, "客服"},
             {"邀请码 1234", true, "邀请码 1234"},
             {"打不开请更新", true, "打不开请更新"},
             {"到期", true, "到期"},
             {"HK-01", false, ""},
             {"-- traffic --", false, ""},  // a light rule is a name like any other
         }) {
        EXPECT_EQ(isInfoBanner(c.name), c.banner) << c.name.toStdString();
        // The text is compared for banners only; the empty text in the other rows is a filler.
        if (c.banner) {
            EXPECT_EQ(infoBannerText(c.name), c.text) << c.name.toStdString();
        }
    }
}

TEST(ProxyCard, ProtocolNamesAreHiddenInAnyLetterCase) {
    // A protocol name gives an empty shown type, so the card has nothing to print for it.
    for (const char* type : {"vless", "Trojan", "VMESS", "ss", "SSR", "Hysteria", "hysteria2", "TUIC", "WireGuard",
                                "http", "Socks5", "snell", "AnyTLS", "mieru"}) {
        EXPECT_TRUE(isProtocolTypeName(type)) << type;
        EXPECT_EQ(shownProxyType(type), "") << type;
    }
    // The whole type has to match, not a part of it: \"ss\" and \"Socks5\" are hidden, yet
    // \"Shadowsocks\" and \"socks\" are shown as they are. The empty type is no protocol name
    // either.
    for (const char* type : {"Selector", "URLTest", "Shadowsocks", "socks", "Direct", "Selector(HK-01)", ""}) {
        EXPECT_FALSE(isProtocolTypeName(type)) << type;
        EXPECT_EQ(shownProxyType(type), type) << type;
    }
}

TEST(ProxyCard, DelayLooksTextsAndColours) {
    struct Case {
        std::optional<int> delay;
        DelayLook look;
        QString text;
        QColor color;
    };
    // No value means never tested and 0 means a test is running, so neither may be shown as a
    // measured time. From 1 to 599 a delay is fast, from 600 on it is slow, and a value below zero
    // is a timeout whatever its size, so -1 and -50 look the same.
    for (const auto& c : std::vector<Case>{
             {std::nullopt, DelayLook::untested, "", QColor(Qt::transparent)},
             {0, DelayLook::testing, "", QColor(Qt::transparent)},
             {1, DelayLook::fast, "1 ms", QColor(0x4C, 0xAF, 0x50)},
             {599, DelayLook::fast, "599 ms", QColor(0x4C, 0xAF, 0x50)},
             {600, DelayLook::slow, "600 ms", QColor(0xC5, 0x7F, 0x0A)},
             {5000, DelayLook::slow, "5000 ms", QColor(0xC5, 0x7F, 0x0A)},
             {-1, DelayLook::timeout, "Timeout", QColor(0xF4, 0x43, 0x36)},
             {-50, DelayLook::timeout, "Timeout", QColor(0xF4, 0x43, 0x36)},
         }) {
        const std::string at = c.delay ? std::to_string(*c.delay) : "none";
        EXPECT_EQ(delayLook(c.delay), c.look) << at;
        EXPECT_EQ(delayText(c.delay, "Timeout"), c.text) << at;
        EXPECT_EQ(delayColor(c.delay), c.color) << at;
        // Only the two looks without text are transparent; every look that prints something needs
        // an opaque colour.
        if (c.look != DelayLook::untested && c.look != DelayLook::testing) {
            EXPECT_EQ(delayColor(c.delay).alpha(), 255) << at;
        }
    }
}

TEST(ProxyCard, TapChoosesPinsUnpinsOrRefuses) {
    struct Case {
        GroupType type;
        std::optional<QString> stored;
        QString tapped;
        // Three outcomes share this value: a name is stored as the choice, an empty string removes
        // the pin, and no value means the tap is refused.
        std::optional<QString> choice;
    };
    // Only URLTest and Fallback let a second tap on the stored proxy undo it. A stored empty
    // string counts as nothing pinned, so tapping \"a\" then pins it. LoadBalance and Relay
    // refuse, even when the tapped proxy is the stored one.
    for (const auto& c : std::vector<Case>{
             {GroupType::Selector, std::nullopt, "a", "a"},
             {GroupType::Selector, "a", "a", "a"},  // a selector is never emptied
             {GroupType::Selector, "b", "a", "a"},
             {GroupType::URLTest, std::nullopt, "a", "a"},
             {GroupType::URLTest, "a", "a", ""},  // the pinned one: unpinned
             {GroupType::URLTest, "b", "a", "a"},
             {GroupType::Fallback, "a", "a", ""},
             {GroupType::Fallback, "", "a", "a"},
             {GroupType::LoadBalance, std::nullopt, "a", std::nullopt},
             {GroupType::Relay, "a", "a", std::nullopt},
         }) {
        EXPECT_EQ(choiceForTap(c.type, c.stored, c.tapped), c.choice)
            << enumName(c.type).toStdString() << " " << c.stored.value_or("-").toStdString();
    }
    EXPECT_TRUE(showsPinMark(GroupType::URLTest));
    EXPECT_TRUE(showsPinMark(GroupType::Fallback));
    EXPECT_FALSE(showsPinMark(GroupType::Selector));
    EXPECT_FALSE(showsPinMark(GroupType::LoadBalance));
    EXPECT_FALSE(showsPinMark(GroupType::Relay));
}

TEST(ProxiesGeometry, ItemHeightsAtEveryCardSizeAndTextScale) {
    struct Case {
        TextLineHeights lines;
        double expand, shrink, min, header;
    };
    // Each size builds on the shrink height. With the first styles, min drops one line of 20 (84 -
    // 20 = 64) and expand adds the 14 line and a gap of 6 (84 + 14 + 6 = 104). The text scale
    // changes the line heights alone; the gaps stay fixed, so at 1.4 shrink is 56 + 22.4 + 28 =
    // 106.4 and not 84 × 1.4.
    for (const auto& c : std::vector<Case>{
             // bm 20, bs 16, ls 14, tm 24: 2·20 + 16 + 16 + 8 + 4 = 84
             {{20, 16, 14, 24}, 104, 84, 64, 24 + 20 + 4 + 20 + 2},
             // the same styles at a text scale of 1.4
             {{28, 22.4, 19.6, 33.6}, 106.4 + 19.6 + 6, 106.4, 78.4, 33.6 + 20 + 4 + 28 + 2},
             // at 0.8
             {{16, 12.8, 11.2, 19.2}, 72.8 + 11.2 + 6, 72.8, 56.8, 19.2 + 20 + 4 + 16 + 2},
         }) {
        // The scaled line heights are not exact in binary, so the sums are compared with a small
        // tolerance.
        EXPECT_NEAR(getItemHeight(ProxyCardType::expand, c.lines), c.expand, 1e-9);
        EXPECT_NEAR(getItemHeight(ProxyCardType::shrink, c.lines), c.shrink, 1e-9);
        EXPECT_NEAR(getItemHeight(ProxyCardType::min, c.lines), c.min, 1e-9);
        EXPECT_NEAR(listHeaderHeight(c.lines), c.header, 1e-9);
    }
}

TEST(ProxiesGeometry, ScrollToSelectedOffsetAtEveryCardSize) {
    const TextLineHeights lines{20, 16, 14, 24};
    for (ProxyCardType type : {ProxyCardType::expand, ProxyCardType::shrink, ProxyCardType::min}) {
        const double h = getItemHeight(type, lines);
        struct Case {
            int index, columns;
            double offset;
        };
        // The row is the index divided by the columns, rounded down, and the offset is row × h +
        // (row - 1) × 8. With 3 columns, index 7 is in row 2; at a height of 104 that gives 208 +
        // 8 = 216. Row 0 comes out as -8 by the same formula, which locateTarget evens out by
        // adding 16.
        for (const auto& c : std::vector<Case>{
                 {0, 3, -8},          // the first row
                 {2, 3, -8},
                 {3, 3, h},           // row 1: h + 0 × 8
                 {7, 3, 2 * h + 8},   // the eighth proxy: row 2
                 {7, 2, 3 * h + 16},
                 {7, 1, 7 * h + 48},
                 {9999, 4, 2499 * h + 2498 * 8},
             }) {
            EXPECT_DOUBLE_EQ(getScrollToSelectedOffset(c.index, c.columns, h), c.offset)
                << enumName(type).toStdString() << " " << c.index << "/" << c.columns;
        }
    }
}

TEST(ProxiesGeometry, SelectedIndexAndLocateTarget) {
    // The name \"b\" stands twice on purpose of the lookup: the first match counts. A missing
    // name, no selection and an empty list all fall back to index 0, so a caller can't tell them
    // from a selected first proxy.
    const QList<Proxy> proxies{{"a", "ss", {}}, {"b", "ss", {}}, {"c", "ss", {}}, {"b", "ss", {}}};
    EXPECT_EQ(selectedProxyIndex(proxies, QString("b")), 1);  // the first of that name
    EXPECT_EQ(selectedProxyIndex(proxies, QString("zz")), 0);
    EXPECT_EQ(selectedProxyIndex(proxies, std::nullopt), 0);
    EXPECT_EQ(selectedProxyIndex({}, QString("a")), 0);

    // The second argument is the furthest the grid can scroll. The target is the offset plus 16,
    // held to that limit: 995 + 16 = 1011 becomes 1000.
    EXPECT_EQ(locateTarget(500, 0), std::nullopt);  // fits without scrolling: nothing moves
    EXPECT_EQ(locateTarget(-8, 1000), 8.0);          // the first row: 16 − 8
    EXPECT_EQ(locateTarget(500, 1000), 516.0);
    EXPECT_EQ(locateTarget(995, 1000), 1000.0);       // the end of the grid comes first
}

TEST(ProxiesGeometry, ScrollOffsetsAreKeptPerProfileAndGroup) {
    // The profile id is part of the key, so groups of the same name in two profiles keep separate
    // offsets; having no profile is written as \"null\".
    EXPECT_EQ(tabScrollKey(5, "Proxy"), "5_proxiesTabList_Proxy");
    EXPECT_EQ(tabScrollKey(std::nullopt, "Proxy"), "null_proxiesTabList_Proxy");
    TabScrollOffsets offsets;
    offsets.store(tabScrollKey(1, "Proxy"), 120);
    offsets.store(tabScrollKey(2, "Proxy"), 340);
    EXPECT_EQ(offsets.offset(tabScrollKey(1, "Proxy")), 120);
    EXPECT_EQ(offsets.offset(tabScrollKey(2, "Proxy")), 340);
    // A key that was never stored reads as 0, the top of the list.
    EXPECT_EQ(offsets.offset(tabScrollKey(1, "Auto")), 0);
    // Storing again under the same key replaces the offset.
    offsets.store(tabScrollKey(1, "Proxy"), 60);
    EXPECT_EQ(offsets.offset(tabScrollKey(1, "Proxy")), 60);
}

TEST(TabControllerKeeper, MadeAnewOnlyWhenTheNamesChange) {
    TabControllerKeeper keeper;
    struct Step {
        std::vector<QString> names;
        std::optional<QString> current;
        bool rebuilt;
        bool has;
        int index;
        int generation;
    };
    // The steps run on one keeper, so each depends on those before it. The result of update says
    // whether the names changed, and a change to an empty list counts although no controller is
    // made. The generation counts the controllers made: it stays at 2 while the list is empty and
    // goes to 3 when names return. The initial index is the place of the current name, 0 if it is
    // not in the list, and -1 without a controller.
    for (const auto& s : std::vector<Step>{
             {{"A", "B", "C"}, "B", true, true, 1, 1},
             {{"A", "B", "C"}, "B", false, true, 1, 1},   // the same pair
             {{"A", "B", "C"}, "C", false, true, 1, 1},   // only the current group: the bar keeps its index
             {{"A", "C"}, "C", true, true, 1, 2},         // a search hid a group
             {{}, std::nullopt, true, false, -1, 2},      // nothing matches: no controller
             {{}, "A", false, false, -1, 2},
             {{"A", "B", "C"}, "Z", true, true, 0, 3},     // a stale current group opens the first tab
             {{"C", "B", "A"}, "Z", true, true, 0, 4},     // a new order is a new list
             {{"C", "B", "A"}, std::nullopt, false, true, 0, 4},
         }) {
        EXPECT_EQ(keeper.update(s.names, s.current), s.rebuilt) << s.generation;
        EXPECT_EQ(keeper.hasController(), s.has) << s.generation;
        EXPECT_EQ(keeper.initialIndex(), s.index) << s.generation;
        EXPECT_EQ(keeper.generation(), s.generation);
    }
}

TEST(TabControllerKeeper, FirstEmptyListIsReported) {
    TabControllerKeeper keeper;
    // A new keeper must tell \"no update yet\" from \"the names are empty\": the first call
    // reports a change although there was nothing before and nothing now.
    EXPECT_TRUE(keeper.update({}, std::nullopt));
    EXPECT_FALSE(keeper.hasController());
    EXPECT_EQ(keeper.generation(), 0);
}

TEST(ProxyCard, LongNamesAreCutToTheirLinesWithAnEllipsis) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    const QString longName = QStringLiteral("US-01 Los Angeles premium line with a very long name that needs two lines");
    for (int lines : {1, 2}) {
        const QString cut = elideToLines(longName, font, 150, lines);
        // The character 0x2026 is one code unit, so chopping one off below leaves just the kept
        // part, which has to be a beginning of the full name.
        EXPECT_TRUE(cut.endsWith(QChar(0x2026))) << cut.toStdString();
        EXPECT_TRUE(longName.startsWith(cut.chopped(1).trimmed())) << cut.toStdString();
        // What is left fits the lines it was cut for.
        QTextLayout layout(cut, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        int used = 0;
        // Each line needs its width before the next one is created, because the width decides
        // where the following line starts. An invalid line ends the loop once the whole text is
        // placed.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(150);
            ++used;
        }
        layout.endLayout();
        EXPECT_LE(used, lines) << cut.toStdString();
    }
    EXPECT_GT(elideToLines(longName, font, 150, 2).size(), elideToLines(longName, font, 150, 1).size());
    EXPECT_EQ(elideToLines("HK-01", font, 150, 1), "HK-01");
    EXPECT_EQ(elideToLines(longName, font, 0, 2), longName);  // not laid out yet
}

TEST(ProxyCard, NamesWithFlagsAreCutWithTheFlagWhole) {
    loadBundledFonts();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    const QString name = QStringLiteral("US-01 Los Angeles premium line with a very long name that needs two lines");
    // Each flag is two regional letters, and each letter takes two UTF-16 units, so these two
    // flags fill the first eight units.
    const QString flagged = kHK + kSG + QLatin1Char(' ') + name;
    for (int lines : {1, 2}) {
        const QString cut = elideToLines(flagged, font, 150, lines);
        EXPECT_TRUE(cut.startsWith(kHK + kSG + QLatin1Char(' '))) << cut.toStdString();
        EXPECT_TRUE(cut.endsWith(QChar(0x2026))) << cut.toStdString();
        // The flags take room: less of the name is left than without them.
        EXPECT_LT(cut.size() - 5, elideToLines(name, font, 150, lines).size()) << cut.toStdString();
    }
    // A cut inside the emoji never splits a flag.
    const QString flags = kHK + kSG + kJP + kKR + kNL + kGB + kDE + kUS;
    // The width of 60 is too narrow for eight flags, which forces the cut to fall among them.
    const QString cut = elideToLines(flags, font, 60, 1);
    ASSERT_TRUE(cut.endsWith(QChar(0x2026))) << cut.toStdString();
    EXPECT_TRUE(flags.startsWith(cut.chopped(1))) << cut.toStdString();
    // A flag is four UTF-16 units, so a multiple of four means whole flags only; a cut between the
    // two letters of one would leave a remainder of 2.
    EXPECT_EQ(cut.chopped(1).size() % 4, 0) << cut.toStdString();
    EXPECT_EQ(elideToLines(kHK + " HK-01", font, 150, 1), kHK + " HK-01");
}

// The flag in front of a name is an image of its own, shared by the cards,
// and the name's first line starts after it; a name that runs right to left
// keeps its flag inline, where the text puts it.
TEST(ProxyCard, TheLeadingFlagIsDrawnApartAndTheNameStartsAfterIt) {
    registerProxiesQmlModule();
    struct Case {
        QString displayName;
        bool apart;
        int lines;
    };
    // Only a leading flag before a left-to-right name is drawn apart. The Arabic name in the last
    // row keeps its flag in the text, so there the separate flag item must stay hidden.
    const Case cases[] = {
        {kHK + QStringLiteral(" HK-01"), true, 1},
        {kHK + QStringLiteral(" HK-01 Hong Kong premium line two"), true, 2},
        {QStringLiteral("HK-01"), false, 1},
        {kHK + QStringLiteral(" \u0645\u0631\u062D\u0628\u0627"), false, 1},
    };
    for (const Case& c : cases) {
        test::QuickFixture fixture;
        QQuickItem* card = fixture.load(cardQml(c.displayName, "untested", ""));
        ASSERT_NE(card, nullptr);
        ASSERT_TRUE(fixture.show());
        auto* name = card->findChild<QQuickItem*>(QStringLiteral("proxyName"));
        auto* flag = card->findChild<QQuickItem*>(QStringLiteral("proxyFlag"));
        ASSERT_TRUE(name && flag);
        const std::string info = c.displayName.toStdString();
        EXPECT_EQ(flag->isVisible(), c.apart) << info;
        if (!c.apart) {
            // With no separate image, the name item carries the full display name, including a
            // flag that was kept inline.
            EXPECT_EQ(name->property("plainText").toString(), c.displayName) << info;
            continue;
        }
        // The image is asked for by the code points of the flag's two letters, H and K. What
        // follows the @ is left out of the comparison.
        EXPECT_TRUE(flag->property("source").toString().startsWith(QStringLiteral("image://emoji/1f1ed-1f1f0@"))) << info;
        EXPECT_EQ(flag->property("status").toInt(), 1) << info;  // Image.Ready
        EXPECT_EQ(name->property("textFormat").toInt(), Qt::PlainText) << info;
        EXPECT_FALSE(name->property("plainText").toString().contains(kHK)) << info;
        EXPECT_EQ(name->property("lineCount").toInt(), c.lines) << info;
        if (c.lines == 1) {
            // The flag takes room on the first line: a name that would fit
            // the line beside it, but not after it, wraps.
            const QFontMetricsF metrics(name->property("font").value<QFont>());
            QString rest = QStringLiteral(" HK-01 ");
            // Grows the name until it is just short of the line width less half the flag. If the
            // line were 180 wide and the flag 20, the text would stop below 170: it fits 180, but
            // not the 160 left after the flag. The assertion after the loop makes sure the text
            // really got past that smaller width, with 2 to spare.
            while (metrics.horizontalAdvance(rest + QLatin1Char('a')) < name->width() - flag->width() / 2)
                rest += QLatin1Char('a');
            ASSERT_GT(metrics.horizontalAdvance(rest), name->width() - flag->width() + 2) << info;
            // The name is changed on the live card, so the wrapping has to follow a new name and
            // not only the first layout.
            card->setProperty("displayName", kHK + rest);
            EXPECT_TRUE(QTest::qWaitFor([&] { return name->property("lineCount").toInt() == 2; })) << info;
        }
        EXPECT_NEAR(flag->y(), name->y(), 0.5) << info;
    }
}

// A tap on the delay line tests the proxy and does not pick it; a tap on the
// rest of the card picks it.
TEST(ProxyCard, TheDelayLineTestsAndTheRestOfTheCardPicks) {
    registerProxiesQmlModule();
    struct Case {
        const char* look;
        const char* delayText;
        const char* target;  // object name, or empty for the card's name
        int tests;
        int picks;
    };
    // The first three rows cover both things the delay line can show, a bolt before any test and a
    // text after one, also after a timeout. In the last row the empty target stands for the name,
    // where the tap has to pick.
    const Case cases[] = {
        {"untested", "", "delayBolt", 1, 0},
        {"fast", "120 ms", "delayText", 1, 0},
        {"timeout", "Timeout", "delayText", 1, 0},
        {"untested", "", "", 0, 1},
    };
    for (const Case& c : cases) {
        test::QuickFixture fixture;
        // The handlers are placed in the card's body and count its two signals in properties that
        // the test can read from C++.
        QQuickItem* card = fixture.load(cardQml(QStringLiteral("HK-01"), c.look, c.delayText, R"(
    property int tests: 0
    property int picks: 0
    onTestRequested: tests++
    onPicked: picks++)"));
        ASSERT_NE(card, nullptr);
        ASSERT_TRUE(fixture.show());
        QQuickItem* target = *c.target ? card->findChild<QQuickItem*>(QLatin1String(c.target))
                                       : card->findChild<QQuickItem*>(QStringLiteral("proxyName"));
        ASSERT_NE(target, nullptr) << c.target;
        // Clicks at most 5 pixels from the left edge, at half height. An item may be wider than
        // what it draws, so the middle of a wide one could miss its text.
        const QPointF centre = target->mapToScene(QPointF(std::min(target->width(), 10.0) / 2, target->height() / 2));
        QTest::mouseClick(&fixture.window(), Qt::LeftButton, {}, centre.toPoint());
        EXPECT_TRUE(QTest::qWaitFor([&] { return card->property("tests").toInt() + card->property("picks").toInt() > 0; }))
            << c.look;
        // The wait above ends at the first signal. This pause leaves time for a second one, so a
        // tap that both tests and picks would show in the exact counts.
        QTest::qWait(50);
        EXPECT_EQ(card->property("tests").toInt(), c.tests) << c.look << " " << c.target;
        EXPECT_EQ(card->property("picks").toInt(), c.picks) << c.look << " " << c.target;
    }
}
