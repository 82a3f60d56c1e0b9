/*
 * The US English catalog is loaded and its texts are read through the AppLocalizations accessors,
 * then compared with exact strings. The fixture loads the locale before each test, because the
 * accessors answer from whichever catalog was loaded last. Covered are the choice between singular
 * and plural, the placing of arguments, line breaks, texts that are joined from pieces, and lookup
 * by a key that is only known at run time.
 */
#include <gtest/gtest.h>

#include <set>

#include "l10n/app_localizations.h"

using namespace vantrel;

namespace {

class EnglishTexts : public ::testing::Test {
protected:
    void SetUp() override { AppLocalizations::load({QStringLiteral("en"), std::nullopt, QStringLiteral("US")}); }
    // Bound while the fixture is constructed, which is before SetUp() runs load(). The tests
    // therefore rely on current() giving a reference that stays valid across a load.
    const AppLocalizations& l = AppLocalizations::current();
};

}  // namespace

// Zero takes the plural form in English. 21 is included because some languages, Russian among
// them, use their singular form for it; English must not.
TEST_F(EnglishTexts, RelativeAgesUseTheOneFormOnlyForOne) {
    EXPECT_EQ(l.daysAgo(1), "1 day ago");
    EXPECT_EQ(l.daysAgo(0), "0 days ago");
    EXPECT_EQ(l.daysAgo(2), "2 days ago");
    EXPECT_EQ(l.daysAgo(21), "21 days ago");
    EXPECT_EQ(l.minutesAgo(1), "1 minute ago");
    EXPECT_EQ(l.minutesAgo(0), "0 minutes ago");
    EXPECT_EQ(l.hoursAgo(1), "1 hour ago");
    EXPECT_EQ(l.hoursAgo(21), "21 hours ago");
    EXPECT_EQ(l.monthsAgo(1), "1 month ago");
    EXPECT_EQ(l.monthsAgo(12), "12 months ago");
    EXPECT_EQ(l.yearsAgo(1), "1 year ago");
    EXPECT_EQ(l.yearsAgo(3), "3 years ago");
    EXPECT_EQ(l.justNow(), "Just now");
}

TEST_F(EnglishTexts, PlanDurationsUseTheOneFormOnlyForOne) {
    EXPECT_EQ(l.mwNMonths(1), "1 month");
    EXPECT_EQ(l.mwNMonths(3), "3 months");
    EXPECT_EQ(l.mwNYears(1), "1 year");
    EXPECT_EQ(l.mwNYears(2), "2 years");
    EXPECT_EQ(l.mwNDays(1), "1 day");
    EXPECT_EQ(l.mwNDays(0), "0 days");
    EXPECT_EQ(l.mwNDays(45), "45 days");
}

// A set drops duplicates, so two actions sharing one text make it smaller than the number of enum
// values. The two exact comparisons then pin a text to its action, which the count alone would
// not.
TEST_F(EnglishTexts, EveryRuleActionHasItsDescription) {
    std::set<QString> texts;
    for (auto a : enumValues<RuleAction>()) texts.insert(ruleActionDesc(a));
    EXPECT_EQ(texts.size(), enumCount<RuleAction>());
    EXPECT_EQ(ruleActionDesc(RuleAction::IN_USER), "Match inbound username, supports multiple usernames separated by /");
    EXPECT_EQ(ruleActionDesc(RuleAction::SUB_RULE), "Match to sub-rule, pay attention to the use of parentheses");
}

// Texts whose exact spelling is easy to get wrong: case, blanks, punctuation.
TEST_F(EnglishTexts, TextsKeepTheirExactSpelling) {
    // Oddities such as the leading blank in " entries" or the missing one in "mode,adjust" are
    // part of the expected text. An empty argument leaves the template's own blank standing, as in
    // the SUB_RULE case.
    const std::pair<QString, const char*> cases[] = {
        {l.tip(), "tip"},
        {l.none(), "none"},
        {l.connectivity(), "Connectivity\uFF1A"},
        {l.themeDesc(), "Set dark mode,adjust the color"},
        {l.entries(), " entries"},
        {l.specialRules(), "special rules"},
        {l.silentLaunch(), "SilentLaunch"},
        {l.autoRun(), "AutoRun"},
        {l.autoLaunch(), "Auto launch"},
        {l.proxies(), "Routes"},
        {l.tools(), "Me"},
        {l.delete_(), "Delete"},
        {l.auto_(), "Auto"},
        {l.import(), "Import"},
        {l.noLongerRemind(), "Don't remind again"},
        {l.mwActivatingEllipsis(), "Activating..."},
        {l.mwPlacingOrder(), "Placing order\u2026"},
        {l.mwDirectModeSummary(), "\u26A0\uFE0F Direct \u00B7 not accelerated, traffic does not use any node (not private)"},
        {l.mwTunUnaffectedNote(), "Your internet access is **unaffected** because Marlowen is on the virtual NIC."},
        {l.mwOauthSuccessHtmlHead(), "<div><h2 style=\"margin:0 0 8px;font-weight:600\">Signed in</h2>"},
        {l.mwTapToDisconnectWith("3 MB/s"), "Tap to disconnect  \u00B7  3 MB/s"},
        {l.mwCurrentPlanPrefixWith("Pro"), "Current plan: Pro \u00B7 "},
        {l.mwCancelOrderConfirm("A1"), "Cancel the order \"A1\"?"},
        {l.mwCopiedSuffix("Link"), "Link copied"},
        {l.mwVersionTapToCheck("2.0.0"), "v2.0.0 \u00B7 tap to check for updates"},
        {l.invalidSubRule(QString()), " is an invalid SUB_RULE"},
        {l.mwPortHeldByOther("nginx", 7890),
         "nginx is holding 7890, so the Marlowen core cannot bind \u2014 this is exactly the \"shows connected but no "
         "internet\""},
        {l.mwDeviceInfoWith("Acme", "X1", "14"), "Device: Acme X1 \u00B7 Android 14"},
    };
    // The expected texts are UTF-8 bytes and are converted before comparing, so both sides are
    // QString.
    for (const auto& [text, expected] : cases) EXPECT_EQ(text, QString::fromUtf8(expected));
}

TEST_F(EnglishTexts, MultiLineTextsHoldRealLineBreaks) {
    EXPECT_EQ(l.mwFeedbackBodyWith("It broke", "Version: 2"),
              "It broke\n\n=== Diagnostics (attached automatically) ===\nVersion: 2");
    // With an empty first argument the two line breaks stay, so the heading keeps its distance
    // from the top.
    EXPECT_TRUE(l.mwFeedbackBodyWith("", "d").startsWith("\n\n==="));
    EXPECT_EQ(l.mwAboutTagline(),
              QString::fromUtf8("Marlowen \u00B7 US residential IP proxy\nStable access to ChatGPT, Claude, OKX and "
                                "other global services"));
    // The dialog text is stored in four pieces that are shown one after the other; the searched
    // text runs across a paragraph break, which goes missing if a piece loses its final line
    // breaks.
    const QString globalMode = l.mwGlobalModeDialog1() + l.mwGlobalModeDialog2() + l.mwGlobalModeDialog3() +
                               l.mwGlobalModeDialog4();
    EXPECT_TRUE(globalMode.contains("domestic sites automatically.\n\nIf you picked"));
    // A line break escaped twice in the catalog would arrive as a backslash and an n.
    EXPECT_FALSE(globalMode.contains('\\'));
}

// The pieces bring their own punctuation and the code adds nothing between them, so ";To let"
// without a blank is right. A text passed as another's argument keeps its marks too, which gives
// ".;" in the second case.
TEST_F(EnglishTexts, JoinedTextsMeetWithoutBlanks) {
    EXPECT_TRUE((l.mwTrafficStillOnTun() + l.mwQuitOtherProxyToTakeOver()).contains("unaffected;To let"));
    EXPECT_TRUE(l.mwTempEnabledSystemProxy(l.mwTunNotAuthorized()).contains("for now.; System Proxy"));
}

TEST_F(EnglishTexts, KeysBuiltAtRunTimeFindTheirCatalogTexts) {
    // The zh_Hant row shows the fallback: a key the catalog has no text for comes back unchanged.
    // The other rows include keys put together from a prefix and a value, such as "action_view".
    const std::pair<const char*, const char*> cases[] = {
        {"rule", "Rule"},         {"global", "Global"},         {"direct", "Direct"},
        {"action_view", "Show/Hide"}, {"restoreStrategy_override", "Override"}, {"fruitSaladScheme", "FruitSalad"},
        {"profiles", "My subscription"}, {"logsDesc", "Log capture records"}, {"expand", "Standard"},
        {"tab", "Tab"},           {"zh_CN", "Simplified Chinese"}, {"zh_Hant", "zh_Hant"},
    };
    for (const auto& [key, text] : cases) EXPECT_EQ(l.lookupKey(key), text) << key;
}
