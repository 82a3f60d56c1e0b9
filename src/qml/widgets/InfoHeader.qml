import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Widgets

// A card's header: an optional icon and the label on the left, actions on
// the right. The label is cut to one line and offers its whole text as a
// tooltip when cut.
Item {
    id: header
    // `{ label, iconName }`
    property var info: null
    default property alias actions: actionRow.data
    readonly property bool hasActions: actionRow.children.length > 0
    // The padding of the information cards, less at the top and bottom with actions.
    property real leftPadding: Theme.mAp(16)
    property real rightPadding: Theme.mAp(16)
    property real topPadding: Theme.mAp(16) - (hasActions ? Theme.mAp(8) : 0)
    property real bottomPadding: Theme.mAp(16) - (hasActions ? Theme.mAp(8) : 0)

    implicitHeight: topPadding + row.implicitHeight + bottomPadding
    implicitWidth: leftPadding + row.implicitWidth + rightPadding

    RowLayout {
        id: row
        anchors {
            fill: parent
            leftMargin: header.leftPadding
            rightMargin: header.rightPadding
            topMargin: header.topPadding
            bottomMargin: header.bottomPadding
        }
        spacing: 0

        MaterialIcon {
            visible: !!(header.info && header.info.iconName)
            name: header.info && header.info.iconName ? header.info.iconName : ""
            color: Scheme.onSurfaceVariant
            Layout.rightMargin: 8
        }
        Label {
            id: label
            objectName: "infoLabel"
            Layout.fillWidth: true
            text: header.info ? header.info.label : ""
            textFormat: Text.PlainText
            font: Theme.titleSmall
            lineHeightMode: Text.FixedHeight
            lineHeight: Theme.lineHeight("titleSmall")
            color: Scheme.onSurfaceVariant
            elide: Text.ElideRight
            maximumLineCount: 1
            ToolTip.visible: truncated && labelPress.pressed
            ToolTip.text: text
            TapHandler { id: labelPress; longPressThreshold: 0.5 }
        }
        Row {
            id: actionRow
            objectName: "infoActions"
            visible: header.hasActions
            Layout.leftMargin: 8
            Layout.preferredHeight: Theme.lineHeight("titleSmall") + Theme.ap(16)
            spacing: 4
        }
    }
}
