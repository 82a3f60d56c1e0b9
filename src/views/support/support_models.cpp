/*
 * Drives the support chat panel and the update installer sheet. A page message travels from the
 * page's script world as a document event, through the channel script and the bridge, to
 * handleMessage, which acts only on what csAction accepts. The panel moves to ready or to failed,
 * and failed is final and opens the browser instead. The sheet mirrors the states an installer run
 * reports, and UpdateSheetRequests carries a request for it from C++ to QML.
 */
#include "views/support/support_models.h"

#include <QFile>

#include "common/log.h"
#include "common/task.h"
#include "l10n/app_localizations.h"
#include "network/loopback_trust.h"
#include "views/support/support_logic.h"
#include "views/support/support_services.h"

// Declared outside the namespace because Qt's generated registration function is global.
void qml_register_types_Vantrel_Support();

namespace vantrel {

namespace {

// The event that carries a page's message from its world to the app's.
constexpr const char kMessageEvent[] = "marlowen-cs-message";

}  // namespace

// No QObject parent: the bridge is a member of the panel and is destroyed with it.
MarlowenCsBridge::MarlowenCsBridge(MarlowenCsPanelModel* panel) : QObject(nullptr), m_panel(panel) {}

void MarlowenCsBridge::postMessage(const QString& origin, const QString& message) {
    if (m_panel) m_panel->handleMessage(origin, message);
}

MarlowenCsPanelModel::MarlowenCsPanelModel(QObject* parent) : QObject(parent), m_bridge(this) {
    // As a member, the bridge must never be deleted by the QML engine's garbage collector.
    QJSEngine::setObjectOwnership(&m_bridge, QJSEngine::CppOwnership);
    const SupportServices& s = supportServices();
    const QString email = s.email ? s.email() : QString();
    // Fixed for the panel's lifetime, as the CONSTANT property promises; launchExternal asks for
    // the page and email afresh.
    m_pageUrl = support::csUri(s.supportPage ? s.supportPage() : QUrl(), email, true);
}

QString MarlowenCsPanelModel::bridgeScript() {
    // The message becomes a string before it crosses between script worlds, and the catch keeps a
    // failure from reaching the page's own code.
    return QStringLiteral("window.MarlowenCS={postMessage:function(m){try{document.dispatchEvent("
                          "new CustomEvent('%1',{detail:String(m)}));}catch(e){}}};")
        .arg(QLatin1String(kMessageEvent));
}

QString MarlowenCsPanelModel::channelScript() {
    QFile client(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (!client.open(QIODevice::ReadOnly)) return {};
    // The client source must come first, since the function below uses QWebChannel at once.
    // Connecting is asynchronous, so messages that arrive earlier wait in pending and are sent in
    // order. The arg call applies to the second literal only and leaves the client source alone.
    return QString::fromUtf8(client.readAll()) +
           QStringLiteral(R"JS(
(function () {
    var pending = [], bridge = null;
    function send(m) { bridge.postMessage(window.location.origin, m); }
    new QWebChannel(qt.webChannelTransport, function (channel) {
        bridge = channel.objects.marlowenCs;
        pending.forEach(send);
        pending = [];
    });
    document.addEventListener('%1', function (e) {
        var m = String(e.detail);
        if (bridge) send(m); else pending.push(m);
    });
})();
)JS")
               .arg(QLatin1String(kMessageEvent));
}

void MarlowenCsPanelModel::checkCertificate(const QUrl& url, bool onlyUnknownAuthority, const QJSValue& answer) {
    // The lambda takes parameters and captures nothing: the coroutine frame owns the parameters,
    // while captures would be lost with the temporary lambda at the first suspension.
    spawn([](QUrl url, bool onlyUnknownAuthority, QJSValue answer) -> QCoro::Task<> {
        auto checking = certificateTrusted(std::move(url), onlyUnknownAuthority);
        const bool trusted = co_await std::move(checking);
        if (answer.isCallable()) answer.call({QJSValue(trusted)});
    }(url, onlyUnknownAuthority, answer), QStringLiteral("support page certificate"));
}

QCoro::Task<bool> MarlowenCsPanelModel::certificateTrusted(QUrl url, bool onlyUnknownAuthority) {
    const SupportServices& s = supportServices();
    const QList<QSslCertificate> authorities = s.testAuthorities ? s.testAuthorities() : QList<QSslCertificate>();
    // Without test authorities, or with any other certificate error, the answer is no and no
    // handshake is tried.
    if (!onlyUnknownAuthority || authorities.isEmpty()) co_return false;
    auto checking = loopbackServerTrusted(std::move(url), authorities);
    co_return co_await std::move(checking);
}

bool MarlowenCsPanelModel::webViewAllowed() {
    const SupportServices& s = supportServices();
    const QString refusal = s.webViewRefusal ? s.webViewRefusal() : QString();
    if (refusal.isEmpty()) return true;
    // Goes through viewFailed, so the first refusal also opens the browser. A repeated call still
    // returns false but opens nothing more.
    viewFailed(refusal);
    return false;
}

void MarlowenCsPanelModel::viewAccepted() {
    // A late acceptance cannot undo a failure, so ready and failed do not both end up true.
    if (m_ready || m_failed) return;
    m_ready = true;
    emit readyChanged();
}

void MarlowenCsPanelModel::viewFailed(const QString& why) {
    // Ignores errors after detach, and lets only the first failure open the browser even if the
    // view reports several.
    if (!m_shown || m_failed) return;
    appLog(QStringLiteral("the support chat view failed: ") + why, LogLevel::warning);
    m_failed = true;
    emit failedChanged();
    if (m_ready) {
        m_ready = false;
        emit readyChanged();
    }
    launchExternal();
}

void MarlowenCsPanelModel::launchExternal() {
    const SupportServices& s = supportServices();
    const auto& l = AppLocalizations::current();
    try {
        const QString email = s.email ? s.email() : QString();
        const QUrl page = support::csUri(s.supportPage ? s.supportPage() : QUrl(), email, false);
        // The order matters: openLink runs only for a page with a host, and a missing openLink
        // counts as not opened.
        const bool opened = page.isValid() && !page.host().isEmpty() && s.openLink && s.openLink(page);
        if (!opened && s.notify) s.notify(l.mwCannotOpenSupportManually());
    } catch (const std::exception& e) {
        appLog(QStringLiteral("opening support in the browser failed: ") + QString::fromUtf8(e.what()), LogLevel::warning);
        if (s.notify) s.notify(l.mwOpenSupportFailedRetry());
    }
}

void MarlowenCsPanelModel::handleMessage(const QString& origin, const QString& message) {
    const SupportServices& s = supportServices();
    const support::CsAction action = support::csAction(message, origin, s.supportPage ? s.supportPage() : QUrl());
    // Neither an ignored message nor its sender's address goes to the log: both are the page's.
    bool acted = true;
    switch (action.kind) {
    case support::CsAction::Kind::ignore: acted = false; break;
    case support::CsAction::Kind::close: emit closeRequested(); break;
    case support::CsAction::Kind::feedback:
        acted = m_shown;
        if (m_shown) emit feedbackRequested();
        break;
    case support::CsAction::Kind::open:
        // Without waiting and without a notice on failure.
        if (s.openLink) s.openLink(action.url);
        break;
    }
    emit messageHandled(message, acted);
}

WinUpdateSheetModel::WinUpdateSheetModel(QObject* parent) : QObject(parent) {}

void WinUpdateSheetModel::setDownloadUrl(const QString& url) {
    if (url == m_downloadUrl) return;
    m_downloadUrl = url;
    emit downloadUrlChanged();
}

void WinUpdateSheetModel::setVersion(const QString& version) {
    if (version == m_version) return;
    m_version = version;
    emit versionChanged();
}

QString WinUpdateSheetModel::title() const { return support::installTitle(m_state.stage); }

QString WinUpdateSheetModel::progressText() const { return support::percentText(m_state.progress); }

QString WinUpdateSheetModel::errorText() const {
    if (m_state.stage != WinInstallStage::error) return {};
    // The general text replaces a missing error only; an error that is present but empty stays
    // empty.
    return m_state.error.value_or(AppLocalizations::current().mwSomethingWentWrongRetry());
}

void WinUpdateSheetModel::show(WinInstallState state) {
    // Title, progress and error text all derive from m_state and share one signal, so an unchanged
    // state must not trigger it.
    if (state == m_state) return;
    m_state = std::move(state);
    emit stateChanged();
}

void WinUpdateSheetModel::start() {
    WinInstaller* installer = supportServices().installer ? supportServices().installer() : nullptr;
    if (!installer) {
        appLog(QStringLiteral("no installer to run"), LogLevel::warning);
        // Shown as an ordinary error state, so the sheet needs no separate case for a missing
        // installer.
        show({WinInstallStage::error, 0.0, AppLocalizations::current().mwDownloadFailedRetry()});
        return;
    }
    // The run goes on when the sheet closes; only the display stops.
    const QPointer<WinUpdateSheetModel> self(this);
    // The callback holds a QPointer, so reports that arrive after the sheet is destroyed are
    // dropped.
    spawn(installer->downloadAndRun(
              [self](WinInstallState state) {
                  if (self) self->show(std::move(state));
              },
              m_downloadUrl),
          QStringLiteral("update installer"));
}

void WinUpdateSheetModel::retry() {
    // Resets before starting, so the old error is gone before the first report; start() itself
    // does not reset the state.
    show({WinInstallStage::downloading, 0.0, std::nullopt});
    start();
}

UpdateSheetRequests& UpdateSheetRequests::instance() {
    static UpdateSheetRequests requests;
    return requests;
}

UpdateSheetRequests* UpdateSheetRequests::create(QQmlEngine*, QJSEngine*) {
    // Every engine gets the same static object, so open() in C++ reaches QML listeners. No engine
    // may delete it.
    QJSEngine::setObjectOwnership(&instance(), QJSEngine::CppOwnership);
    return &instance();
}

void registerSupportQmlModule() {
    // The static initializer runs the registration once however often this is called; the comma
    // gives the void call a value to store.
    static const bool registered = (qml_register_types_Vantrel_Support(), true);
    Q_UNUSED(registered);
}

}  // namespace vantrel
