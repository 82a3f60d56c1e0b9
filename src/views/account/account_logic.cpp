/*
 * Formats account values for display, parses and checks what the user typed, and picks what the
 * onboarding sheet shows. The functions keep no state: results follow from the arguments, the
 * current localization and, for dates, the local time zone. Money is held in whole cents and
 * passes through a double only while typed text is parsed. For onboarding, onboardingDisplay first
 * reduces the flags to one display, and onboardingLook then maps that to texts, an icon and
 * actions which the caller runs.
 */
#include "views/account/account_logic.h"

#include <cmath>

#include <QDateTime>
#include <QLocale>

#include "l10n/app_localizations.h"

namespace vantrel::account {

namespace {
constexpr qint64 kGiB = qint64(1) << 30;
constexpr qint64 kMiB = qint64(1) << 20;

// The origin as text without a trailing slash, so a path can follow it.
QString originText(const QUrl& origin) {
    // Query and fragment go because callers append their own "/#/..." part; a slash left at the
    // end would give "//#/shop".
    QString text = origin.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
    while (text.endsWith(QLatin1Char('/'))) text.chop(1);
    return text;
}
}  // namespace

QString dash() { return QStringLiteral("—"); }

QString yuan(qint64 cents) {
    // Whole numbers: a double would round large amounts.
    const qint64 whole = cents / 100;
    // The remainder takes the sign of cents, so it is made positive: -1234 splits into -12 and 34
    // and reads "¥-12.34".
    const qint64 part = std::llabs(cents % 100);
    // Between -99 and -1 the whole part is 0 and loses the sign, so it is added by hand: -50 reads
    // "¥-0.50".
    const QString sign = cents < 0 && whole == 0 ? QStringLiteral("-") : QString();
    return QStringLiteral("¥") + sign + QString::number(whole) + QLatin1Char('.') +
           QStringLiteral("%1").arg(part, 2, 10, QLatin1Char('0'));
}

QString dataLeft(qint64 bytes) {
    if (bytes >= kGiB) return QString::number(double(bytes) / double(kGiB), 'f', 1) + QStringLiteral(" GB");
    // Negative amounts show as "0 MB". One byte under 2^30 rounds up to "1024 MB", as the unit is
    // chosen before rounding.
    return QString::number(double(std::max<qint64>(bytes, 0)) / double(kMiB), 'f', 0) + QStringLiteral(" MB");
}

QString expiry(std::optional<qint64> expiredAt) {
    if (!expiredAt || *expiredAt == 0) return AppLocalizations::current().mwNoExpiry();
    return QDateTime::fromSecsSinceEpoch(*expiredAt).toLocalTime().toString(QStringLiteral("yyyy-MM-dd"));
}

// A user without an email gets the same text as no user at all.
QString headerTitle(const std::optional<MarlowenUser>& user) {
    if (user && user->email && !user->email->isEmpty()) return *user->email;
    return AppLocalizations::current().mwNotSignedIn();
}

QString planLine(const std::optional<MarlowenUser>& user) {
    const auto& l = AppLocalizations::current();
    if (user && user->planName && !user->planName->isEmpty()) return l.mwCurrentPlanWith(*user->planName);
    return l.mwNoPlan();
}

// Drops the one-character "¥": 1234 cents become "12.34", which transferCents reads back as 1234.
QString transferPrefill(qint64 availableCents) { return yuan(availableCents).mid(1); }

qint64 transferCents(const QString& text) {
    QLocale c = QLocale::c();
    // Without this option a comma would pass as a thousands separator and "1,234" would be read as
    // 1234.
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = c.toDouble(text.trimmed(), &ok);
    // The parser also accepts "inf" and "nan", hence the check for a finite value.
    if (!ok || !std::isfinite(value)) return 0;
    // Rounding also repairs binary fractions: "0.29" times 100 is slightly under 29, and plain
    // truncation would give 28.
    const double cents = std::round(value * 100.0);  // halves away from zero
    // Far beyond any balance; also keeps the conversion defined.
    if (std::fabs(cents) > 9.0e15) return 0;
    return qint64(cents);
}

// The lower bound also refuses unreadable text, for which transferCents returns 0.
bool transferAllowed(qint64 cents, qint64 availableCents) { return cents >= 1 && cents <= availableCents; }

std::optional<PasswordProblem> passwordProblem(const QString& newPassword, const QString& confirmation) {
    const auto& l = AppLocalizations::current();
    // Length is tested first, so a short password with a differing confirmation reports only the
    // length. size() counts UTF-16 units, so a character outside the basic plane counts twice.
    if (newPassword.size() < 8) return PasswordProblem{l.mwNewPasswordTooShort(), false};
    if (confirmation != newPassword) return PasswordProblem{l.mwPasswordsDoNotMatch(), true};
    return std::nullopt;
}

QString inviteLink(const QUrl& webOrigin, const std::optional<QString>& code) {
    if (!code || code->isEmpty()) return QString();
    return originText(webOrigin) + QStringLiteral("/#/register?code=") + *code;
}

QUrl shopUrl(const QUrl& webOrigin) { return QUrl(originText(webOrigin) + QStringLiteral("/#/shop")); }

// Rests on the wording of the message; a refusal phrased differently is treated as an ordinary
// error by the onboarding model.
bool alreadyHasTrial(const QString& message) { return message.contains(QStringLiteral("已有")); }

OnboardingDisplay onboardingDisplay(bool trialActivated, bool networkError,
                                    const std::optional<MarlowenTrialStatus>& status) {
    // The order decides when several conditions hold: an activated trial stays shown even if a
    // later status request fails, and a paid plan wins over eligibility.
    if (trialActivated) return OnboardingDisplay::trialActivated;
    if (networkError) return OnboardingDisplay::networkError;
    if (status && status->hasActivePaidPlan) return OnboardingDisplay::paidPlan;
    if (status && status->eligible) return OnboardingDisplay::eligible;
    return OnboardingDisplay::otherwise;
}

OnboardingLook onboardingLook(OnboardingDisplay display) {
    const auto& l = AppLocalizations::current();
    using A = OnboardingAction;
    // The values fill OnboardingLook by position, so reordering its fields means reordering each
    // return here.
    switch (display) {
        case OnboardingDisplay::trialActivated:
            return {l.mwFreeTrialImportToConnect(), QStringLiteral("refresh"), l.mwRetryImportSubscription(),
                    l.mwFreeTrialImportToConnect(), true, A::subscribe, QString(), A::none};
        case OnboardingDisplay::networkError:
            return {l.mwNetworkUnstableNoPlanInfo(), QStringLiteral("refresh"), l.mwNetworkUnstableTapRetry(),
                    l.mwRefetchPlanAndTrial(), false, A::fetchStatus, QString(), A::none};
        case OnboardingDisplay::paidPlan:
            return {l.mwYouAlreadyHavePlan(), QStringLiteral("bolt"), l.mwSubscribeNow(), l.mwImportPlanNodesStart(),
                    true, A::subscribe, QString(), A::none};
        case OnboardingDisplay::eligible:
            return {l.mwTryFreeOrBuyStarter(), QStringLiteral("rocket_launch"), l.mwActivateFreeTrialNow(),
                    l.mwTrialSpecs(), true, A::applyTrial, l.mwAlreadyClaimedBuyStarter(), A::openShop};
        // Leaves the switch for the final return, which also serves as the result for a value
        // outside the enum.
        case OnboardingDisplay::otherwise: break;
    }
    return {l.mwBuyStarterForFullTest(), QStringLiteral("shopping_cart"), l.mwBuyStarterPack(), l.mwStarterPackSpecs(),
            false, A::openShop, l.mwAlreadyBoughtRefresh(), A::subscribe};
}

}  // namespace vantrel::account
