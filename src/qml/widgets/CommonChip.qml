import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vantrel.Widgets

// A chip with a label: "delete" chips offer a delete button, "action" chips are pressed.
Rectangle {
    id: chip
    property string label
    property string type: "action"
    property string avatar
    signal pressed()

    implicitHeight: Math.max(Theme.ap(32), row.implicitHeight + 8)
    implicitWidth: row.implicitWidth + 16
    radius: 8
    color: "transparent"
    border.color: Scheme.outlineVariant

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 4
        MaterialIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: chip.avatar !== ""
            name: chip.avatar
            size: Theme.ap(18)
            color: Scheme.primary
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            leftPadding: 4
            rightPadding: 4
            text: chip.label
            textFormat: Text.PlainText
            font: Theme.labelLarge
            color: Scheme.onSurfaceVariant
        }
        MaterialIcon {
            objectName: "chipDelete"
            anchors.verticalCenter: parent.verticalCenter
            visible: chip.type === "delete"
            name: "close"
            size: Theme.ap(18)
            color: Scheme.onSurfaceVariant
            MouseArea { anchors.fill: parent; onClicked: chip.pressed() }
        }
    }
    TapHandler { enabled: chip.type !== "delete"; onTapped: chip.pressed() }
}
