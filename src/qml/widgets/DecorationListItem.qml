import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Widgets

// A card-style list row: the corners of its section's ends are rounded (24)
// by its position, and a divider separates it from the next row.
Item {
    id: row
    property string title
    property string subtitle
    property Item trailing: null
    property bool isSelected: false
    property bool isWarning: false
    // "start", "middle", "end", "startAndEnd", or "" outside a section.
    property string position: ""
    // Drawn as the dragged copy: no border, no tap, no divider.
    property bool dragProxy: false
    // False when the owner handles the row's clicks itself.
    property bool pressable: true
    signal pressed()

    readonly property bool roundTop: position === "start" || position === "startAndEnd"
    readonly property bool roundBottom: position === "end" || position === "startAndEnd"
    implicitHeight: Math.max(54, content.implicitHeight + 12)

    CommonCard {
        anchors.fill: parent
        type: "filled"
        isSelected: row.isSelected
        isWarning: row.isWarning
        pressable: row.pressable && !row.dragProxy
        bordered: !row.dragProxy
        topRadius: row.roundTop ? 24 : 0
        bottomRadius: row.roundBottom ? 24 : 0
        onPressed: row.pressed()

        RowLayout {
            id: content
            anchors { fill: parent; leftMargin: 16 }
            spacing: 16
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Label {
                    Layout.fillWidth: true
                    text: row.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 16
                    color: Scheme.onSurface
                }
                Label {
                    Layout.fillWidth: true
                    visible: row.subtitle !== ""
                    text: row.subtitle
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 14
                    color: Scheme.onSurfaceVariant
                }
            }
            Item {
                Layout.preferredWidth: row.trailing ? row.trailing.implicitWidth : 0
                Layout.preferredHeight: row.trailing ? row.trailing.implicitHeight : 0
                data: row.trailing ? [row.trailing] : []
            }
        }
    }
    Rectangle {
        visible: !row.isWarning && !row.dragProxy && !row.roundBottom
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; leftMargin: 14; rightMargin: 14 }
        height: 1
        color: Scheme.outlineVariant
        opacity: 0.5
    }
}
