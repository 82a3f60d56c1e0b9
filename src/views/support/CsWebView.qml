import QtQuick
import QtWebEngine
import QtWebChannel
import Vantrel.Support

// The support page in the embedded browser. The page's world gets
// `window.MarlowenCS`; the web channel lives in the app's own script world,
// where the page's scripts cannot reach it, and tells the bridge the origin
// of the document each message came from.
WebEngineView {
    id: view
    objectName: "csWebView"
    required property MarlowenCsPanelModel panelModel

    webChannel: channel
    webChannelWorld: WebEngineScript.ApplicationWorld
    WebChannel { id: channel }

    // A developer run's stand-in service has a CA of its own: trusted on
    // loopback only, once the app's own handshake verifies against it.
    onCertificateError: error => {
        error.defer()
        view.panelModel.checkCertificate(error.url, error.type === WebEngineCertificateError.CertificateAuthorityInvalid,
                                         trusted => trusted ? error.acceptCertificate() : error.rejectCertificate())
    }

    onLoadingChanged: request => {
        if (request.status === WebEngineView.LoadStartedStatus) view.panelModel.viewAccepted()
    }

    Component.onCompleted: {
        if (view.panelModel.channelScript === "") {
            view.panelModel.viewFailed("no web channel client")
            return
        }
        channel.registerObjects({ marlowenCs: view.panelModel.bridge })
        // Both scripts run as each document is made, before the page's own.
        view.userScripts.collection = [
            { name: "marlowenCsChannel", sourceCode: view.panelModel.channelScript,
              injectionPoint: WebEngineScript.DocumentCreation, worldId: WebEngineScript.ApplicationWorld },
            { name: "marlowenCsBridge", sourceCode: view.panelModel.bridgeScript,
              injectionPoint: WebEngineScript.DocumentCreation, worldId: WebEngineScript.MainWorld }
        ]
        view.url = view.panelModel.pageUrl
    }
}
