import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.L10n
import Vantrel.Widgets

// The local diagnosis: its verdict, one row per line, and the reset of the
// app's own system proxy while another app holds it.
Rectangle {
    id: card
    objectName: "diagCard"
    required property var model
    implicitHeight: body.implicitHeight + 28
    radius: 12
    color: "transparent"
    border.color: Scheme.outlineVariant
    border.width: 1

    ColumnLayout {
        id: body
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 14 }
        spacing: 10

        RowLayout {
            visible: !card.model.hasDiagnosis
            spacing: 10
            Item {
                implicitWidth: 16
                implicitHeight: 16
                BusyIndicator { anchors.fill: parent; padding: 0; running: card.model.diagRunning; visible: running }
            }
            Label {
                text: card.model.diagRunning ? L10n.texts.mwCheckingLocalEnv : L10n.texts.mwNotChecked
                color: Scheme.onSurfaceVariant
            }
        }

        RowLayout {
            visible: card.model.hasDiagnosis
            Layout.fillWidth: true
            spacing: 8
            LevelIcon { level: card.model.diagLevel; Layout.alignment: Qt.AlignTop }
            Label {
                objectName: "diagSummary"
                Layout.fillWidth: true
                text: card.model.diagSummary
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.weight: Font.DemiBold
                color: card.model.diagLevel === "info" ? Scheme.onSurfaceVariant
                     : card.model.diagLevel === "ok" ? "#16A34A" : card.model.diagLevel === "warn" ? "#F59E0B" : "#DC2626"
            }
        }

        Rectangle {
            visible: card.model.hasDiagnosis && card.model.diagItems.length > 0
            Layout.fillWidth: true
            implicitHeight: 1
            color: Scheme.outlineVariant
        }

        Repeater {
            model: card.model.diagItems
            delegate: ColumnLayout {
                required property var modelData
                Layout.fillWidth: true
                spacing: 2
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    LevelIcon { level: modelData.level; Layout.alignment: Qt.AlignTop }
                    Label {
                        Layout.preferredWidth: 150 * Theme.textScale
                        Layout.alignment: Qt.AlignTop
                        text: modelData.title
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: Scheme.onSurfaceVariant
                    }
                    Label {
                        Layout.fillWidth: true
                        text: modelData.value
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.weight: Font.DemiBold
                        color: Scheme.onSurface
                    }
                }
                Label {
                    visible: modelData.detail !== ""
                    Layout.fillWidth: true
                    Layout.leftMargin: 26
                    // Built from escaped pieces by the model.
                    text: modelData.detail
                    textFormat: Text.StyledText
                    wrapMode: Text.Wrap
                    font: Theme.bodySmall
                    color: Scheme.onSurfaceVariant
                }
            }
        }

        ColumnLayout {
            visible: card.model.systemProxyTaken
            Layout.fillWidth: true
            spacing: 6
            Button {
                objectName: "resetSystemProxy"
                enabled: !card.model.resetRunning
                text: L10n.texts.mwResetMarlowenSystemProxy
                onClicked: card.model.resetOwnSystemProxy()
                contentItem: RowLayout {
                    spacing: 8
                    Item {
                        implicitWidth: 18
                        implicitHeight: 18
                        MaterialIcon { anchors.centerIn: parent; visible: !card.model.resetRunning; name: "restore"; size: 18; color: Scheme.onSecondaryContainer }
                        BusyIndicator { anchors.fill: parent; padding: 0; visible: card.model.resetRunning; running: visible }
                    }
                    Label { text: L10n.texts.mwResetMarlowenSystemProxy; color: Scheme.onSecondaryContainer; font.weight: Font.Medium }
                }
                background: Rectangle { radius: height / 2; color: Scheme.secondaryContainer; opacity: parent.enabled ? 1 : 0.6 }
            }
            Label {
                Layout.fillWidth: true
                text: L10n.texts.mwResetProxyHint
                wrapMode: Text.Wrap
                font: Theme.bodySmall
                color: Scheme.onSurfaceVariant
            }
        }
    }
}
