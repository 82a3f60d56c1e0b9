import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.L10n
import Vantrel.Widgets
import Vantrel.Me
import Vantrel.Support

// The service's live support chat in a web view; the browser when no web view
// can be made. Wide windows show it over the content, narrow ones push it.
Rectangle {
    id: panel
    objectName: "marlowenCsPanel"
    color: Scheme.surface
    readonly property alias model: model
    readonly property Item route: Scopes.above(panel, "route")
    readonly property Item overlayScope: Scopes.above(panel, "contentOverlay")
    // The web view's component; a test or a picture may give another.
    property string webViewSource: "CsWebView.qml"

    MarlowenCsPanelModel {
        id: model
        onCloseRequested: panel.closePanel()
        onFeedbackRequested: panel.openFeedback()
    }

    function closePanel() {
        if (panel.route !== null && panel.route.StackView.index > 0) BaseNavigator.pop(panel, undefined)
        else if (panel.overlayScope !== null) panel.overlayScope.close()
    }

    Component { id: feedbackComponent; FeedbackSheet {} }
    function openFeedback() {
        return BaseNavigator.showSheet(panel, feedbackComponent, {}, { isScrollControlled: true })
    }

    // A new view each time the panel opens; it goes with the panel.
    Loader {
        id: web
        objectName: "csWebViewLoader"
        anchors.fill: parent
        visible: model.ready
        onStatusChanged: if (status === Loader.Error) model.viewFailed("the web view cannot be made")
    }
    Component.onCompleted: {
        if (!model.hasPage()) model.viewFailed("no support page address")
        else if (panel.webViewSource !== "" && model.webViewAllowed()) web.setSource(panel.webViewSource, { panelModel: model })
    }
    Component.onDestruction: model.detach()

    BusyIndicator {
        objectName: "csLoading"
        anchors.centerIn: parent
        visible: !model.ready && !model.failed
        running: visible
    }

    ColumnLayout {
        objectName: "csFallback"
        visible: model.failed
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        spacing: 16

        MaterialIcon {
            Layout.alignment: Qt.AlignHCenter
            name: "support_agent"
            size: 56
            color: Scheme.onSurfaceVariant
        }
        Label {
            Layout.fillWidth: true
            text: L10n.texts.mwLiveChatUnavailableUseBrowser
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: Scheme.onSurface
        }
        Button {
            id: browserButton
            objectName: "csOpenInBrowser"
            Layout.alignment: Qt.AlignHCenter
            highlighted: true
            implicitHeight: 44
            text: L10n.texts.mwOpenSupportInBrowser
            onClicked: model.launchExternal()
            background: Rectangle {
                radius: 22
                color: browserButton.down ? Qt.darker(Scheme.primary, 1.1) : Scheme.primary
            }
            contentItem: Item {
                implicitWidth: buttonRow.implicitWidth + 24
                implicitHeight: buttonRow.implicitHeight
                Row {
                    id: buttonRow
                    anchors.centerIn: parent
                    spacing: 6
                    MaterialIcon {
                        name: "open_in_new"
                        size: 18
                        color: Scheme.onPrimary
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Label {
                        text: browserButton.text
                        textFormat: Text.PlainText
                        color: Scheme.onPrimary
                        font.weight: Font.DemiBold
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }
        }
    }
}
