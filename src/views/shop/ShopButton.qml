import QtQuick
import QtQuick.Controls
import Vantrel.Widgets

// A filled (or outlined) button with an optional leading icon.
Button {
    id: button
    property string iconName
    property bool outlined: false
    readonly property color ink: outlined ? Scheme.primary : Scheme.onPrimary
    highlighted: !outlined
    flat: outlined
    implicitHeight: 44
    background: Rectangle {
        radius: 22
        color: button.outlined ? "transparent" : (button.down ? Qt.darker(Scheme.primary, 1.1) : Scheme.primary)
        border.width: button.outlined ? 1 : 0
        border.color: Scheme.outline
        opacity: button.enabled ? 1 : 0.5
    }
    contentItem: Item {
        implicitWidth: row.implicitWidth + 16
        implicitHeight: row.implicitHeight
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 6
            MaterialIcon {
                visible: button.iconName.length > 0
                name: button.iconName
                size: 18
                color: button.ink
                anchors.verticalCenter: parent.verticalCenter
            }
            Label {
                text: button.text
                textFormat: Text.PlainText
                color: button.ink
                font.weight: Font.DemiBold
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}
