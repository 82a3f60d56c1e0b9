#pragma once

#include <QCoroTask>
#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QString>
#include <QUrl>

#include "marlowen/update/win_installer.h"

namespace vantrel {

class MarlowenCsPanelModel;

// The one object the support page's documents reach, through the web channel
// in a script world of the app's own that the page's scripts cannot touch.
// Each message comes with the origin of the document that sent it.
class MarlowenCsBridge : public QObject {
    Q_OBJECT
public:
    explicit MarlowenCsBridge(MarlowenCsPanelModel* panel);
    Q_INVOKABLE void postMessage(const QString& origin, const QString& message);

private:
    QPointer<MarlowenCsPanelModel> m_panel;
};

// The support panel: the page address, whether the web view stands or
// failed, the bridge's messages and the browser fallback.
class MarlowenCsPanelModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY failedChanged)
    Q_PROPERTY(QUrl pageUrl READ pageUrl CONSTANT)
    Q_PROPERTY(QObject* bridge READ bridge CONSTANT)
    Q_PROPERTY(QString bridgeScript READ bridgeScript CONSTANT)
    Q_PROPERTY(QString channelScript READ channelScript CONSTANT)
public:
    explicit MarlowenCsPanelModel(QObject* parent = nullptr);

    bool ready() const { return m_ready; }
    bool failed() const { return m_failed; }
    QUrl pageUrl() const { return m_pageUrl; }
    QObject* bridge() { return &m_bridge; }
    // In the page's world: `window.MarlowenCS.postMessage(m)` hands the text
    // to the app's world as an event on the document.
    static QString bridgeScript();
    // In the app's world: the web channel's client, forwarding each such
    // event with the document's origin to the bridge. Empty without the web
    // channel's script (the view then fails and the browser opens).
    static QString channelScript();

    // Whether a web view may be made here. When not (the web engine would
    // end the app), the fallback shows and the browser opens, as for a view
    // that failed; nothing of the web engine is loaded.
    Q_INVOKABLE bool webViewAllowed();
    // The web view took the address.
    Q_INVOKABLE void viewAccepted();
    // The web view could not be made, set up or loaded: the fallback shows
    // and the browser opens at once.
    Q_INVOKABLE void viewFailed(const QString& why);
    // Opens the support page in the browser (embed 0); a refusal or an error
    // is told in a notice.
    Q_INVOKABLE void launchExternal();
    // Whether there is a support page address to load.
    Q_INVOKABLE bool hasPage() const { return m_pageUrl.isValid() && !m_pageUrl.host().isEmpty(); }
    // Shows nothing more once the panel is gone.
    Q_INVOKABLE void detach() { m_shown = false; }
    // A certificate the web view refused at `url`: trusted only when an
    // unknown authority is all that is wrong with it, on a loopback host,
    // and a handshake of our own with that server verifies against the
    // run's test CA. Calls `answer` with true or false.
    Q_INVOKABLE void checkCertificate(const QUrl& url, bool onlyUnknownAuthority, const QJSValue& answer);
    static QCoro::Task<bool> certificateTrusted(QUrl url, bool onlyUnknownAuthority);

    void handleMessage(const QString& origin, const QString& message);

signals:
    void readyChanged();
    void failedChanged();
    void closeRequested();
    void feedbackRequested();
    // Each message the bridge passed on, and whether it was acted on.
    void messageHandled(const QString& message, bool acted);

private:
    MarlowenCsBridge m_bridge;
    QUrl m_pageUrl;
    bool m_ready = false;
    bool m_failed = false;
    bool m_shown = true;
};

// The installer sheet: the download's stage and progress for the version it
// names. Closing the sheet only stops the display; the installer goes on.
class WinUpdateSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString downloadUrl READ downloadUrl WRITE setDownloadUrl NOTIFY downloadUrlChanged)
    Q_PROPERTY(QString version READ version WRITE setVersion NOTIFY versionChanged)
    Q_PROPERTY(QString stage READ stage NOTIFY stateChanged)
    Q_PROPERTY(double progress READ progress NOTIFY stateChanged)
    Q_PROPERTY(QString title READ title NOTIFY stateChanged)
    Q_PROPERTY(QString progressText READ progressText NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
public:
    explicit WinUpdateSheetModel(QObject* parent = nullptr);

    QString downloadUrl() const { return m_downloadUrl; }
    void setDownloadUrl(const QString& url);
    QString version() const { return m_version; }
    void setVersion(const QString& version);
    const WinInstallState& state() const { return m_state; }
    QString stage() const { return enumName(m_state.stage); }
    double progress() const { return m_state.progress; }
    QString title() const;
    QString progressText() const;
    QString errorText() const;

    // Runs the download and start; the sheet does not wait for it.
    Q_INVOKABLE void start();
    // From the error stage: back to (downloading, 0) and a fresh start.
    Q_INVOKABLE void retry();

signals:
    void downloadUrlChanged();
    void versionChanged();
    void stateChanged();

private:
    void show(WinInstallState state);

    QString m_downloadUrl;
    QString m_version;
    WinInstallState m_state;
};

// The app's way to the installer sheet: the update check asks, the window
// that hosts the sheet hears.
class UpdateSheetRequests : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(UpdateSheets)
    QML_SINGLETON
public:
    static UpdateSheetRequests& instance();
    static UpdateSheetRequests* create(QQmlEngine*, QJSEngine*);
    void open(const QString& downloadUrl, const QString& version) { emit requested(downloadUrl, version); }

signals:
    void requested(const QString& downloadUrl, const QString& version);

private:
    // Private: Qt 6.4 would construct a default-constructible singleton itself
    // instead of asking create() for the one instance.
    UpdateSheetRequests() = default;
};

// Registers the QML module "Vantrel.Support" (it is linked in statically).
void registerSupportQmlModule();

}  // namespace vantrel
