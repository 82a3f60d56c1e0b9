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
    property Item leading: null
    property Item trailing: null
    property bool isSelected: false
    property bool isWarning: false
    property color titleColor: isWarning ? Scheme.error : Scheme.onSurface
    // "start", "middle", "end", "startAndEnd", or "" outside a section; the
    // nearest ItemPositionProvider's unless given.
    property string position: positionScope ? positionScope.position : ""
    readonly property Item positionScope: parent ? Scopes.above(row, "itemPosition") : null
    // Drawn as the dragged copy: no border, no tap, no divider.
    property bool dragProxy: false
    // False when the owner handles the row's clicks itself.
    property bool pressable: true
    property real leftPadding: 16
    property real rightPadding: 16
    property real horizontalTitleGap: 16
    property real minVerticalPadding: 6
    signal pressed()

    readonly property bool roundTop: ListGeometry.roundsTop(position)
    readonly property bool roundBottom: ListGeometry.roundsBottom(position)
    readonly property bool hasDivider: ListGeometry.hasDivider(position, isWarning, dragProxy)
    implicitHeight: Math.max(54, content.implicitHeight + 2 * minVerticalPadding)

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
            anchors { fill: parent; leftMargin: row.leftPadding; rightMargin: row.rightPadding }
            spacing: 0
            Item {
                visible: row.leading !== null
                implicitWidth: row.leading ? row.leading.implicitWidth : 0
                implicitHeight: row.leading ? row.leading.implicitHeight : 0
                data: row.leading ? [row.leading] : []
            }
            Item { visible: row.leading !== null; implicitWidth: row.horizontalTitleGap }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Label {
                    Layout.fillWidth: true
                    text: row.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.bodyLarge
                    color: row.titleColor
                }
                Label {
                    Layout.fillWidth: true
                    visible: row.subtitle !== ""
                    text: row.subtitle
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.bodyMedium
                    color: row.isWarning ? Scheme.error : Scheme.onSurfaceVariant
                }
            }
            Item { visible: row.trailing !== null; implicitWidth: 16 }
            Item {
                visible: row.trailing !== null
                Layout.preferredWidth: row.trailing ? row.trailing.implicitWidth : 0
                Layout.preferredHeight: row.trailing ? row.trailing.implicitHeight : 0
                data: row.trailing ? [row.trailing] : []
            }
        }
    }
    Rectangle {
        objectName: "rowDivider"
        visible: row.hasDivider
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; leftMargin: 14; rightMargin: 14 }
        height: 1
        color: Scheme.outlineVariant
        opacity: 0.5
    }
}
