#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include "marlowen/records.h"
#include "platform/connectivity.h"
#include "state/cell.h"

namespace vantrel {

class MarlowenAuthNotifier;
class MarlowenBrowserSignIn;
class Preferences;

inline constexpr const char* kMarlowenRememberEmailKey = "marlowen_remember_email";
inline constexpr int kMarlowenCodeCountdownSteps = 60;

// The service's guest configuration, read once on first use; a failed read
// keeps the defaults.
class MarlowenClientConfigCache {
public:
    explicit MarlowenClientConfigCache(std::function<QCoro::Task<MarlowenClientConfig>()> fetch)
        : m_fetch(std::move(fetch)) {}
    // None while it loads.
    const Readable<std::optional<MarlowenClientConfig>>& value();

private:
    QCoro::Task<> load();

    std::function<QCoro::Task<MarlowenClientConfig>()> m_fetch;
    Cell<std::optional<MarlowenClientConfig>> m_value;
    bool m_started = false;
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};

// The sign-in and sign-up form behind the sign-in page: the fields as typed,
// their checks, the e-mail code countdown, remember me and the browser
// sign-in. It never navigates: a sign-in shows in the sign-in state.
class MarlowenLoginForm : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY draftChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY draftChanged)
    Q_PROPERTY(QString referralCode READ referralCode WRITE setReferralCode NOTIFY draftChanged)
    Q_PROPERTY(QString emailCode READ emailCode WRITE setEmailCode NOTIFY draftChanged)
    Q_PROPERTY(bool passwordHidden READ passwordHidden WRITE setPasswordHidden NOTIFY draftChanged)
    Q_PROPERTY(bool signUpMode READ signUpMode WRITE setSignUpMode NOTIFY draftChanged)
    Q_PROPERTY(bool rememberMe READ rememberMe WRITE setRememberMe NOTIFY draftChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool codeRequired READ codeRequired NOTIFY codeRequiredChanged)
    Q_PROPERTY(int countdown READ countdown NOTIFY countdownChanged)
    Q_PROPERTY(QString sendCodeText READ sendCodeText NOTIFY countdownChanged)
    Q_PROPERTY(bool sendCodeEnabled READ sendCodeEnabled NOTIFY countdownChanged)
    Q_PROPERTY(QString emailError READ emailError NOTIFY errorsChanged)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY errorsChanged)
    Q_PROPERTY(QString codeError READ codeError NOTIFY errorsChanged)
    Q_PROPERTY(bool browserWaiting READ browserWaiting NOTIFY browserWaitingChanged)

public:
    struct Services {
        MarlowenAuthNotifier& auth;
        Preferences& preferences;
        MarlowenClientConfigCache& clientConfig;
        // The kinds of network connection now; none when the platform cannot tell.
        std::function<std::optional<QList<ConnectivityResult>>()> connectivity;
        std::function<bool(const QUrl&)> openBrowser;
        QUrl webOrigin;
    };

    explicit MarlowenLoginForm(Services services, QObject* parent = nullptr);
    ~MarlowenLoginForm() override;

    QString email() const { return m_email; }
    void setEmail(const QString& value);
    QString password() const { return m_password; }
    void setPassword(const QString& value);
    QString referralCode() const { return m_referralCode; }
    void setReferralCode(const QString& value);
    QString emailCode() const { return m_emailCode; }
    void setEmailCode(const QString& value);
    bool passwordHidden() const { return m_passwordHidden; }
    void setPasswordHidden(bool value);
    bool signUpMode() const { return m_signUpMode; }
    void setSignUpMode(bool value);
    bool rememberMe() const { return m_rememberMe; }
    void setRememberMe(bool value);

    bool loading() const;
    bool codeRequired() const;
    int countdown() const { return m_countdown; }
    QString sendCodeText() const;
    bool sendCodeEnabled() const { return !loading() && m_countdown == 0; }
    QString emailError() const { return m_emailError; }
    QString passwordError() const { return m_passwordError; }
    QString codeError() const { return m_codeError; }
    bool browserWaiting() const;

    Q_INVOKABLE void submit();
    Q_INVOKABLE void sendCode();
    Q_INVOKABLE void signInWithBrowser();
    Q_INVOKABLE void cancelBrowserSignIn();
    Q_INVOKABLE void toggleMode() { setSignUpMode(!m_signUpMode); }
    // "Forgot password?": the service's website in the browser.
    Q_INVOKABLE void openWebsite();

    // The same, for whoever waits on the outcome; true when signed in (sent, for the code).
    QCoro::Task<bool> submitAsync();
    QCoro::Task<bool> sendCodeAsync();
    QCoro::Task<bool> signInWithBrowserAsync();

signals:
    void draftChanged();
    void loadingChanged();
    void codeRequiredChanged();
    void countdownChanged();
    void errorsChanged();
    void browserWaitingChanged();
    // A short message for the user (a snack bar).
    void toast(const QString& text);
    // A submit or a browser sign-in ended.
    void done(bool signedIn);

private:
    bool validate();
    void watchConfig();
    bool offline();
    void tick();

    Services m_services;
    QString m_email;
    QString m_password;
    QString m_referralCode;
    QString m_emailCode;
    bool m_passwordHidden = true;
    bool m_signUpMode = false;
    bool m_rememberMe = true;
    int m_countdown = 0;
    QString m_emailError;
    QString m_passwordError;
    QString m_codeError;
    QTimer m_countdownTimer;
    std::unique_ptr<MarlowenBrowserSignIn> m_browser;
    Subscription m_statusWatch;
    Subscription m_configWatch;
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};

}  // namespace vantrel
