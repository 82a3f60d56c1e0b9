#pragma once

#include <optional>

#include <QString>
#include <QUrl>
#include <QtGlobal>

#include "enum/enum_traits.h"
#include "marlowen/records.h"

// The account pages' rules without a window: money, amounts, dates, the
// password check and the onboarding sheet's displays.

namespace vantrel {

// The onboarding sheet's five displays and what its options run.
#define ONBOARDING_DISPLAY(X) X(trialActivated) X(networkError) X(paidPlan) X(eligible) X(otherwise)
VANTREL_ENUM(OnboardingDisplay, ONBOARDING_DISPLAY)

#define ONBOARDING_ACTION(X) X(none) X(subscribe) X(fetchStatus) X(applyTrial) X(openShop)
VANTREL_ENUM(OnboardingAction, ONBOARDING_ACTION)

namespace account {

// "—": a value not known yet.
QString dash();

// "¥" and the cents with exactly two decimals.
QString yuan(qint64 cents);

// Data left: from 2^30 bytes on in GB with one decimal, below that in MB
// without decimals.
QString dataLeft(qint64 bytes);

// The local date of an expiry in seconds, or "No expiry" for none or 0.
QString expiry(std::optional<qint64> expiredAt);

// The header's two lines.
QString headerTitle(const std::optional<MarlowenUser>& user);
QString planLine(const std::optional<MarlowenUser>& user);

// The transfer field's first text: the available cents as yuan with two decimals.
QString transferPrefill(qint64 availableCents);
// The field's text in cents, halves away from zero; 0 for a text that is no
// finite number (or would not fit).
qint64 transferCents(const QString& text);
// A transfer asks for at least one cent and at most what is available.
bool transferAllowed(qint64 cents, qint64 availableCents);

// Why a new password is refused, and the field that says it.
struct PasswordProblem {
    QString text;
    bool onConfirmation = false;  // else on the new password
    bool operator==(const PasswordProblem&) const = default;
};

// None, or under 8 characters (the new password), then a confirmation that
// differs (the confirmation).
std::optional<PasswordProblem> passwordProblem(const QString& newPassword, const QString& confirmation);

// The referral link on the web origin; empty without a code.
QString inviteLink(const QUrl& webOrigin, const std::optional<QString>& code);

// The web shop on the web origin.
QUrl shopUrl(const QUrl& webOrigin);

// A refused trial whose message says the account already holds it.
bool alreadyHasTrial(const QString& message);

// The first display whose condition holds; no status counts as neither paid
// nor eligible.
OnboardingDisplay onboardingDisplay(bool trialActivated, bool networkError,
                                    const std::optional<MarlowenTrialStatus>& status);

// What one display shows.
struct OnboardingLook {
    QString headline;
    QString primaryIcon;
    QString primaryTitle;
    QString primarySubtitle;
    bool primaryShowsBusy = false;
    OnboardingAction primaryAction = OnboardingAction::none;
    QString secondaryLabel;  // empty: no secondary option
    OnboardingAction secondaryAction = OnboardingAction::none;

    bool operator==(const OnboardingLook&) const = default;
};
OnboardingLook onboardingLook(OnboardingDisplay display);

}  // namespace account
}  // namespace vantrel
