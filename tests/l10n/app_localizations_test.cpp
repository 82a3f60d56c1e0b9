#include <gtest/gtest.h>

#include "l10n/app_localizations.h"

using namespace vantrel;

TEST(AppLocalizations, RelativeAgesUseTheOneFormOnlyForOne) {
    const auto& l = AppLocalizations::current();
    EXPECT_EQ(l.daysAgo(1), "1 day ago");
    EXPECT_EQ(l.daysAgo(0), "0 days ago");
    EXPECT_EQ(l.daysAgo(2), "2 days ago");
    EXPECT_EQ(l.minutesAgo(1), "1 minute ago");
    EXPECT_EQ(l.hoursAgo(21), "21 hours ago");
    EXPECT_EQ(l.monthsAgo(12), "12 months ago");
    EXPECT_EQ(l.yearsAgo(1), "1 year ago");
    EXPECT_EQ(l.justNow(), "Just now");
}

TEST(AppLocalizations, EveryRuleActionHasItsDescription) {
    std::set<QString> texts;
    for (auto a : enumValues<RuleAction>()) texts.insert(ruleActionDesc(a));
    EXPECT_EQ(texts.size(), enumCount<RuleAction>());
    EXPECT_EQ(ruleActionDesc(RuleAction::IN_USER), "Match inbound username, supports multiple usernames separated by /");
}
