import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Widgets

// A card row with a label and a forward arrow (or another trailing item).
Item {
    id: button
    property string label
    property Component trailing: null
    signal pressed()

    implicitHeight: card.implicitHeight + 8
    implicitWidth: 200

    CommonCard {
        id: card
        anchors { fill: parent; leftMargin: 16; rightMargin: 16; topMargin: 4; bottomMargin: 4 }
        implicitHeight: row.implicitHeight + 32
        radius: 18
        onPressed: button.pressed()

        RowLayout {
            id: row
            anchors { fill: parent; margins: 16 }
            spacing: 16
            Label {
                Layout.fillWidth: true
                text: button.label
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Theme.bodyLarge
                color: Scheme.onSurface
            }
            Loader {
                sourceComponent: button.trailing !== null ? button.trailing : arrow
            }
        }
    }
    Component {
        id: arrow
        MaterialIcon { name: "arrow_forward_ios"; size: 18; color: Scheme.onSurfaceVariant }
    }
}
