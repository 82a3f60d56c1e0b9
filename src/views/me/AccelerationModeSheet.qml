import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.L10n
import Vantrel.Widgets

// The two acceleration modes to choose from. Smart routing is marked for
// every mode but global (direct mode too); direct cannot be chosen here.
Item {
    id: sheet
    objectName: "accelerationModeSheet"
    // The mode the row showed when the sheet opened.
    property string mode: "rule"
    // Called with "rule" or "global".
    property var choose: null
    implicitWidth: 360
    implicitHeight: column.implicitHeight + 32

    component Choice: ItemDelegate {
        id: choice
        property string iconName
        property string heading
        property string description
        property bool marked: false
        Layout.fillWidth: true
        padding: 16
        contentItem: RowLayout {
            spacing: 16
            MaterialIcon { Layout.alignment: Qt.AlignTop; name: choice.iconName; color: Scheme.primary }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Label {
                    Layout.fillWidth: true
                    text: choice.heading
                    textFormat: Text.PlainText
                    font: Theme.titleMedium
                    color: Scheme.onSurface
                    wrapMode: Text.Wrap
                }
                Label {
                    Layout.fillWidth: true
                    text: choice.description
                    textFormat: Text.PlainText
                    font: Theme.bodySmall
                    color: Scheme.onSurfaceVariant
                    wrapMode: Text.Wrap
                }
            }
            MaterialIcon {
                objectName: choice.objectName + "Check"
                Layout.alignment: Qt.AlignVCenter
                name: "check"
                color: Scheme.primary
                opacity: choice.marked ? 1 : 0
            }
        }
    }

    ColumnLayout {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: 16 }
        spacing: 4
        Label {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.bottomMargin: 8
            text: L10n.texts.mwAccelerationMode
            textFormat: Text.PlainText
            font: Theme.titleLarge
            color: Scheme.onSurface
        }
        Choice {
            objectName: "modeRule"
            iconName: "route"
            heading: L10n.texts.mwSmartRoutingRecommended
            description: L10n.texts.mwSmartRoutingDesc1 + L10n.texts.mwSmartRoutingDesc2
            marked: sheet.mode !== "global"
            onClicked: if (sheet.choose) sheet.choose("rule")
        }
        Choice {
            objectName: "modeGlobal"
            iconName: "public"
            heading: L10n.texts.mwGlobalAcceleration
            description: L10n.texts.mwGlobalAccelDesc1 + L10n.texts.mwGlobalAccelDesc2 + L10n.texts.mwGlobalAccelDesc3
            marked: sheet.mode === "global"
            onClicked: if (sheet.choose) sheet.choose("global")
        }
    }
}
