#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "marlowen/records.h"
#include "state/observable.h"
#include "views/account/account_logic.h"

namespace vantrel {

class MarlowenSession;

// The account page: the header, the three figures and the account's
// actions. The account data follows the sign-in state; the balance is read
// once, when the page is made. Notices go out through `toast` (and the
// app's notices) only while the page lives.
class UserCenterModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QString planLine READ planLine NOTIFY planLineChanged)
    Q_PROPERTY(QString balance READ balance NOTIFY balanceChanged)
    Q_PROPERTY(QString dataLeft READ dataLeft NOTIFY dataLeftChanged)
    Q_PROPERTY(QString expiry READ expiry NOTIFY expiryChanged)

public:
    explicit UserCenterModel(QObject* parent = nullptr);
    ~UserCenterModel() override;

    QString title() const { return m_title; }
    QString planLine() const { return m_planLine; }
    QString balance() const;
    QString dataLeft() const { return m_dataLeft; }
    QString expiry() const { return m_expiry; }
    std::optional<qint64> balanceCents() const { return m_balanceCents; }

    // The errors the password dialog shows under its fields ("newPassword",
    // "confirmation"), empty texts when the change may be sent; the dialog
    // stays open with them.
    Q_INVOKABLE QVariantMap passwordErrors(const QString& newPassword, const QString& confirmation) const;
    // Each runs after its dialog said yes.
    Q_INVOKABLE void resetSubscription();
    Q_INVOKABLE void changePassword(const QString& current, const QString& newPassword, const QString& confirmation);
    Q_INVOKABLE void signOut();
    // The same, for a caller that waits.
    QCoro::Task<> loadBalance();
    QCoro::Task<> resetSubscriptionAsync();
    QCoro::Task<> changePasswordAsync(QString current, QString newPassword, QString confirmation);
    QCoro::Task<> signOutAsync();

signals:
    void titleChanged();
    void planLineChanged();
    void balanceChanged();
    void dataLeftChanged();
    void expiryChanged();
    void toast(const QString& text);
    // Signed out: the page leaves if it can.
    void signedOut();

private:
    void refresh();
    void notify(const QString& text);

    MarlowenSession* m_session;
    QString m_title;
    QString m_planLine;
    QString m_dataLeft;
    QString m_expiry;
    std::optional<qint64> m_balanceCents;
    Subscriptions m_subscriptions;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

// The onboarding sheet's body: the trial status, the display it picks, the
// application for the trial and the import that ends the sheet.
class OnboardingModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString display READ displayName NOTIFY displayChanged)
    Q_PROPERTY(QString headline READ headline NOTIFY displayChanged)
    Q_PROPERTY(QString primaryIcon READ primaryIcon NOTIFY displayChanged)
    Q_PROPERTY(QString primaryTitle READ primaryTitle NOTIFY primaryTitleChanged)
    Q_PROPERTY(QString primarySubtitle READ primarySubtitle NOTIFY displayChanged)
    Q_PROPERTY(bool primarySpinning READ primarySpinning NOTIFY primaryTitleChanged)
    Q_PROPERTY(QString secondaryLabel READ secondaryLabel NOTIFY displayChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)

public:
    explicit OnboardingModel(QObject* parent = nullptr);
    ~OnboardingModel() override;

    bool loading() const { return m_loading; }
    bool busy() const { return m_busy; }
    OnboardingDisplay display() const;
    QString displayName() const { return enumName(display()); }
    const account::OnboardingLook& look() const { return m_look; }
    QString headline() const { return m_look.headline; }
    QString primaryIcon() const { return m_look.primaryIcon; }
    QString primaryTitle() const;
    QString primarySubtitle() const { return m_look.primarySubtitle; }
    bool primarySpinning() const { return m_busy && m_look.primaryShowsBusy; }
    QString secondaryLabel() const { return m_look.secondaryLabel; }
    QString errorText() const { return m_errorText; }
    bool trialActivated() const { return m_trialActivated; }

    // While busy, no option does anything.
    Q_INVOKABLE void fetchStatus();
    Q_INVOKABLE void tapPrimary();
    Q_INVOKABLE void tapSecondary();

    QCoro::Task<> fetchStatusAsync();
    QCoro::Task<> applyTrialAsync();
    QCoro::Task<> subscribeAndCloseAsync();
    QCoro::Task<> run(OnboardingAction action);
    void openPlanWeb();

    // Opens an address in the external browser; the system's by default.
    void setBrowserOpener(std::function<bool(const QUrl&)> opener) { m_openBrowser = std::move(opener); }

signals:
    void loadingChanged();
    void busyChanged();
    void displayChanged();
    void primaryTitleChanged();
    void errorTextChanged();
    // A successful import: the sheet closes.
    void closeRequested();

private:
    void setLoading(bool on);
    void setBusy(bool on);
    void setErrorText(const QString& text);
    void update();

    MarlowenSession* m_session;
    std::optional<MarlowenTrialStatus> m_status;
    bool m_loading = true;
    bool m_networkError = false;
    bool m_trialActivated = false;
    bool m_busy = false;
    QString m_errorText;
    account::OnboardingLook m_look;
    std::function<bool(const QUrl&)> m_openBrowser;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

// The referral page: commission, invited users, the code and the link, and
// moving commission to the balance or asking for a payout.
class InviteModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(bool hasData READ hasData NOTIFY dataChanged)
    Q_PROPERTY(QString commission READ commissionText NOTIFY dataChanged)
    Q_PROPERTY(QString invited READ invitedText NOTIFY dataChanged)
    Q_PROPERTY(QString code READ code NOTIFY dataChanged)
    Q_PROPERTY(bool hasCode READ hasCode NOTIFY dataChanged)
    Q_PROPERTY(QString link READ link NOTIFY dataChanged)
    Q_PROPERTY(bool canMoveMoney READ canMoveMoney NOTIFY dataChanged)
    Q_PROPERTY(QString transferPrefill READ transferPrefill NOTIFY dataChanged)

public:
    explicit InviteModel(QObject* parent = nullptr);
    ~InviteModel() override;

    bool loading() const { return m_loading; }
    QString errorText() const { return m_errorText; }
    bool hasData() const { return m_data.has_value(); }
    const std::optional<MarlowenInviteData>& data() const { return m_data; }
    qint64 commission() const { return m_data ? m_data->commission : 0; }
    QString commissionText() const { return account::yuan(commission()); }
    QString invitedText() const;
    QString code() const;
    bool hasCode() const { return m_data && m_data->firstCode(); }
    QString link() const;
    bool canMoveMoney() const { return commission() >= 1; }
    QString transferPrefill() const { return account::transferPrefill(commission()); }

    Q_INVOKABLE void load();
    Q_INVOKABLE void transfer(const QString& amountText);
    Q_INVOKABLE void withdraw(const QString& account, const QString& method);
    Q_INVOKABLE void copy(const QString& text, const QString& label);

    QCoro::Task<> loadAsync();
    QCoro::Task<> transferAsync(QString amountText);
    QCoro::Task<> withdrawAsync(QString account, QString method);

signals:
    void loadingChanged();
    void errorTextChanged();
    void dataChanged();
    void toast(const QString& text);

private:
    void notify(const QString& text);

    MarlowenSession* m_session;
    bool m_loading = true;
    QString m_errorText;
    std::optional<MarlowenInviteData> m_data;
    QUrl m_webOrigin;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

// Makes the module "Vantrel.Account" importable; call once before loading QML.
void registerAccountQmlModule();

}  // namespace vantrel
