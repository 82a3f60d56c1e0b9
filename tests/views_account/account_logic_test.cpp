/*
 * Checks the account pages' plain functions by calling them directly, with no session, service or
 * model: money to and from text, data and expiry figures, the new-password rule, web links, and
 * the choice and content of the onboarding display. Most tests walk a table of inputs and expected
 * results and add the input to the failure message, so a failing row can be told from its
 * neighbours. Expected labels are read from the current AppLocalizations instead of being spelled
 * out, so they hold in whichever language is active.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include "l10n/app_localizations.h"
#include "views/account/account_logic.h"

namespace vantrel::test {
namespace {

using namespace vantrel::account;

const AppLocalizations& l() { return AppLocalizations::current(); }

// The minus sign follows the currency sign, and -5 must keep it although -5 / 100 is 0 in whole
// units. The largest row is 2^53 + 1: taken through a double it would become ...992 and the text
// would end in .92.
TEST(AccountMoney, YuanHasTwoDecimalsFromWholeCents) {
    const struct {
        qint64 cents;
        const char* text;
    } cases[] = {
        {0, "¥0.00"},       {1, "¥0.01"},           {99, "¥0.99"},
        {100, "¥1.00"},     {1234, "¥12.34"},       {250000, "¥2500.00"},
        {-5, "¥-0.05"},     {-105, "¥-1.05"},
        // Beyond what a double holds exactly.
        {9007199254740993, "¥90071992547409.93"},
    };
    // The currency sign takes two bytes in UTF-8, so reading the literals as Latin-1 would give
    // one character too many.
    for (const auto& c : cases) EXPECT_EQ(yuan(c.cents), QString::fromUtf8(c.text)) << c.cents;
}

// Two steps are tested together: transferCents only reads the text, and transferAllowed then
// accepts 1 up to the available cents. So "-1" still reads as -100 and "25.01" as 2501, and the
// range refuses them. Text that is no finite number, or too large for the cents type such as
// "1e300", reads as 0, which the range refuses as well.
TEST(AccountMoney, TransferAmountRoundsHalvesAwayFromZeroAndStaysWithinOneCentAndTheAvailable) {
    const qint64 available = 2500;
    const struct {
        const char* text;
        qint64 cents;
        bool allowed;
    } cases[] = {
        {"25.00", 2500, true},   // exactly the prefilled amount
        {" 25 ", 2500, true},    {"0.01", 1, true},       {"0.005", 1, true},  // half a cent rounds up
        {"0.015", 2, true},      {"12.345", 1235, true},  {"1e1", 1000, true},
        {"0.004", 0, false},     // below half a cent
        {"0", 0, false},         {"", 0, false},          {"abc", 0, false},   {"12,5", 0, false},
        {"nan", 0, false},       {"inf", 0, false},       {"-inf", 0, false},
        {"-1", -100, false},     {"25.01", 2501, false},  {"1e300", 0, false},
        {"99999999999", 9999999999900, false},
    };
    for (const auto& c : cases) {
        const qint64 cents = transferCents(QString::fromUtf8(c.text));
        EXPECT_EQ(cents, c.cents) << c.text;
        EXPECT_EQ(transferAllowed(cents, available), c.allowed) << c.text;
    }
    // The prefill has two decimals and no currency sign, so transferCents can read it back without
    // loss: 123456 becomes "1234.56" and then 123456 again.
    EXPECT_EQ(transferPrefill(2500), QStringLiteral("25.00"));
    EXPECT_EQ(transferPrefill(7), QStringLiteral("0.07"));
    EXPECT_EQ(transferCents(transferPrefill(123456)), 123456);
    // With nothing available the accepted range is empty, so even the smallest amount is refused.
    EXPECT_FALSE(transferAllowed(1, 0));
}

// Below 2^30 bytes the figure is rounded to whole units of 1048576 bytes, so one byte less than
// the switch reads "1024 MB", not "1023 MB". From there on it has one decimal: 3 * 2^29 is 1.5 *
// 2^30. The qint64 casts come before the shifts because 100 << 30 does not fit in an int.
TEST(AccountFigures, DataLeftSwitchesToGigabytesAtTwoToTheThirty) {
    const struct {
        qint64 bytes;
        const char* text;
    } cases[] = {
        {0, "0 MB"},
        {1048576, "1 MB"},
        {(qint64(1) << 30) - 1, "1024 MB"},
        {qint64(1) << 30, "1.0 GB"},
        {qint64(3) << 29, "1.5 GB"},
        {qint64(100) << 30, "100.0 GB"},
    };
    for (const auto& c : cases) EXPECT_EQ(dataLeft(c.bytes), QString::fromLatin1(c.text)) << c.bytes;
}

TEST(AccountFigures, ExpiryIsTheLocalDateOrNoExpiry) {
    EXPECT_EQ(expiry(std::nullopt), l().mwNoExpiry());
    EXPECT_EQ(expiry(0), l().mwNoExpiry());
    // Built in local time close to midnight so that a date taken in UTC would show: five hours
    // west of UTC, 23:30 is already 04:30 on 8 March there.
    const QDateTime local(QDate(2026, 3, 7), QTime(23, 30));
    EXPECT_EQ(expiry(local.toSecsSinceEpoch()), QStringLiteral("2026-03-07"));
}

TEST(AccountFigures, HeaderWithoutUserOrEmailSaysNotSignedInAndNoPlan) {
    EXPECT_EQ(headerTitle(std::nullopt), l().mwNotSignedIn());
    EXPECT_EQ(planLine(std::nullopt), l().mwNoPlan());
    // A user whose fields are empty must read the same as no user at all.
    MarlowenUser user;
    user.email = QString();
    user.planName = QString();
    EXPECT_EQ(headerTitle(user), l().mwNotSignedIn());
    EXPECT_EQ(planLine(user), l().mwNoPlan());
    user.email = QStringLiteral("<b>ada</b>@marlowen.example");
    user.planName = QStringLiteral("Pro");
    // The email comes back character for character, tags included; headerTitle does no escaping.
    EXPECT_EQ(headerTitle(user), QStringLiteral("<b>ada</b>@marlowen.example"));
    EXPECT_EQ(planLine(user), l().mwCurrentPlanWith(QStringLiteral("Pro")));
}

TEST(AccountPassword, AtLeastEightCharactersThenTheConfirmationMustMatch) {
    // The second member tells the two problems apart besides the text: false for the length, true
    // for the confirmation.
    const PasswordProblem tooShort{l().mwNewPasswordTooShort(), false};
    const PasswordProblem noMatch{l().mwPasswordsDoNotMatch(), true};
    const struct {
        const char* next;
        const char* confirmation;
        std::optional<PasswordProblem> problem;
    } cases[] = {
        {"", "", tooShort},
        {"1234567", "1234567", tooShort},
        {"1234567", "other", tooShort},  // the length comes first
        {"12345678", "12345679", noMatch},
        {"12345678", "", noMatch},
        {"12345678", "12345678", std::nullopt},
        {"        ", "        ", std::nullopt},  // sent exactly as typed
        {"密码密码密码密码", "密码密码密码密码", std::nullopt},
    };
    // Whole problems are compared, so message and flag are checked together. The row of eight
    // spaces passes only because nothing is trimmed; trimmed, it would have length 0 and be too
    // short.
    for (const auto& c : cases)
        EXPECT_EQ(passwordProblem(QString::fromUtf8(c.next), QString::fromUtf8(c.confirmation)), c.problem) << c.next;
}

TEST(AccountLinks, ReferralLinkAndShopFollowTheWebOrigin) {
    const QUrl origin(QStringLiteral("https://web.marlowen.example"));
    EXPECT_EQ(inviteLink(origin, QStringLiteral("ADA2024")),
              QStringLiteral("https://web.marlowen.example/#/register?code=ADA2024"));
    // An origin that already ends in a slash must not lead to a double one before the #.
    EXPECT_EQ(inviteLink(QUrl(QStringLiteral("https://web.marlowen.example/")), QStringLiteral("X")),
              QStringLiteral("https://web.marlowen.example/#/register?code=X"));
    // A missing code and an empty one both give an empty string, not a link that ends in "code=".
    EXPECT_EQ(inviteLink(origin, std::nullopt), QString());
    EXPECT_EQ(inviteLink(origin, QString()), QString());
    EXPECT_EQ(shopUrl(origin).toString(), QStringLiteral("https://web.marlowen.example/#/shop"));
}

TEST(Onboarding, TheFirstConditionThatHoldsPicksTheDisplay) {
    // The first flag is the open trial, the second the paid plan.
    const MarlowenTrialStatus none{false, false}, eligible{true, false}, paid{false, true}, both{true, true};
    using D = OnboardingDisplay;
    // The order being fixed is activated, network error, paid plan, eligible, otherwise. Several
    // rows set more than one condition on purpose: activated with a network error and an open
    // trial still gives trialActivated.
    const struct {
        bool activated;
        bool networkError;
        std::optional<MarlowenTrialStatus> status;
        D display;
    } cases[] = {
        {false, false, std::nullopt, D::otherwise},  // no status, no token
        {false, false, none, D::otherwise},
        {false, false, eligible, D::eligible},
        {false, false, paid, D::paidPlan},
        {false, false, both, D::paidPlan},  // a paid plan wins over the trial
        {false, true, std::nullopt, D::networkError},
        {false, true, paid, D::networkError},
        {true, true, eligible, D::trialActivated},
        {true, false, none, D::trialActivated},
    };
    for (const auto& c : cases)
        EXPECT_EQ(onboardingDisplay(c.activated, c.networkError, c.status), c.display)
            << c.activated << c.networkError << (c.status ? c.status->toString().toStdString() : "none");
}

TEST(Onboarding, EachDisplayOffersItsOptions) {
    using A = OnboardingAction;
    // A display without a second option pairs an empty label with the action none, so label and
    // action have to change together.
    const struct {
        OnboardingDisplay display;
        QString headline;
        const char* icon;
        QString title;
        bool showsBusy;
        A primary;
        QString secondary;
        A secondaryAction;
    } cases[] = {
        {OnboardingDisplay::trialActivated, l().mwFreeTrialImportToConnect(), "refresh", l().mwRetryImportSubscription(),
         true, A::subscribe, QString(), A::none},
        {OnboardingDisplay::networkError, l().mwNetworkUnstableNoPlanInfo(), "refresh", l().mwNetworkUnstableTapRetry(),
         false, A::fetchStatus, QString(), A::none},
        {OnboardingDisplay::paidPlan, l().mwYouAlreadyHavePlan(), "bolt", l().mwSubscribeNow(), true, A::subscribe,
         QString(), A::none},
        {OnboardingDisplay::eligible, l().mwTryFreeOrBuyStarter(), "rocket_launch", l().mwActivateFreeTrialNow(), true,
         A::applyTrial, l().mwAlreadyClaimedBuyStarter(), A::openShop},
        {OnboardingDisplay::otherwise, l().mwBuyStarterForFullTest(), "shopping_cart", l().mwBuyStarterPack(), false,
         A::openShop, l().mwAlreadyBoughtRefresh(), A::subscribe},
    };
    for (const auto& c : cases) {
        const OnboardingLook look = onboardingLook(c.display);
        SCOPED_TRACE(enumName(c.display).toStdString());
        EXPECT_EQ(look.headline, c.headline);
        EXPECT_EQ(look.primaryIcon, QString::fromLatin1(c.icon));
        EXPECT_EQ(look.primaryTitle, c.title);
        // Only the presence of a subtitle is required here; its wording is left open.
        EXPECT_FALSE(look.primarySubtitle.isEmpty());
        EXPECT_EQ(look.primaryShowsBusy, c.showsBusy);
        EXPECT_EQ(look.primaryAction, c.primary);
        EXPECT_EQ(look.secondaryLabel, c.secondary);
        EXPECT_EQ(look.secondaryAction, c.secondaryAction);
    }
    // A refusal is recognised by its message text alone, so a refusal for another reason must not
    // match: the model goes on to the import when it does.
    EXPECT_TRUE(alreadyHasTrial(QStringLiteral("您已有试用")));
    EXPECT_FALSE(alreadyHasTrial(QStringLiteral("The free trial is not available")));
}

}  // namespace
}  // namespace vantrel::test
