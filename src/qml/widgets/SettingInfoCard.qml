import QtQuick
import QtQuick.Controls
import Vantrel.Widgets

// A selectable setting tile: its icon beside its label, in a plain card.
CommonCard {
    id: card
    // `{ label, iconName }`.
    property var tile: ({ label: "", iconName: "" })
    type: "plain"
    implicitWidth: row.implicitWidth + 2 * 12
    implicitHeight: row.implicitHeight + 2 * 12

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8
        MaterialIcon {
            objectName: "tileIcon"
            visible: !!card.tile.iconName
            anchors.verticalCenter: parent.verticalCenter
            name: card.tile.iconName || ""
            size: 20 * Theme.layoutScale
            color: card.iconColor
        }
        Label {
            objectName: "tileLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: card.tile.label
            textFormat: Text.PlainText
            font: Theme.bodyMedium
            color: card.foreground
        }
    }
}
