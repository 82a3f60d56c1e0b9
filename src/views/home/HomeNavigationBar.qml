import QtQuick
import QtQuick.Controls
import Vantrel.L10n
import Vantrel.Widgets
import Vantrel.Pages

// The mobile layout's bottom bar: one destination per page.
Rectangle {
    id: bar
    required property var model
    implicitHeight: 80
    color: Scheme.surfaceContainer

    Row {
        anchors.fill: parent
        Repeater {
            model: bar.model.items
            Item {
                id: destination
                required property int index
                required property string label
                required property string icon
                readonly property bool selected: index === bar.model.currentIndex
                objectName: "bar_" + label
                width: bar.width / Math.max(1, bar.model.items.count)
                height: bar.height

                Rectangle {
                    id: indicator
                    anchors { horizontalCenter: parent.horizontalCenter; top: parent.top; topMargin: 12 }
                    width: 64
                    height: 32
                    radius: 16
                    color: destination.selected ? Scheme.secondaryContainer : "transparent"
                    MaterialIcon {
                        anchors.centerIn: parent
                        name: destination.icon
                        size: 24
                        color: destination.selected ? Scheme.onSecondaryContainer : Scheme.onSurfaceVariant
                    }
                }
                Label {
                    anchors { horizontalCenter: parent.horizontalCenter; top: indicator.bottom; topMargin: 4 }
                    width: parent.width - 8
                    horizontalAlignment: Text.AlignHCenter
                    elide: Text.ElideRight
                    text: L10n.texts.lookupKey(destination.label)
                    textFormat: Text.PlainText
                    font: Theme.labelMedium
                    color: destination.selected ? Scheme.onSurface : Scheme.onSurfaceVariant
                }
                TapHandler { onTapped: bar.model.setPageLabel(destination.label) }
            }
        }
    }
}
