import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Widgets

// A group's header in the list style: icon, name, type and selected proxy;
// a tap folds or unfolds the group. Unfolded, it offers locate and a delay test.
CommonCard {
    id: header
    objectName: "proxiesListHeader"
    property string groupName
    property string typeName
    property string selectedName
    property string icon
    property bool expanded: false
    property string iconStyle: "standard"
    signal toggled()
    signal locateRequested()
    signal testRequested()

    type: "filled"
    radius: Theme.ap(18)
    onPressed: header.toggled()

    readonly property color lightText: Qt.rgba(Scheme.onSurface.r, Scheme.onSurface.g, Scheme.onSurface.b, 204 / 255)

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 12
        anchors.bottomMargin: 12
        spacing: 0

        Rectangle {
            objectName: "groupIconBox"
            visible: header.iconStyle === "standard"
            Layout.preferredWidth: row.height
            Layout.preferredHeight: row.height
            Layout.rightMargin: 16
            radius: 12
            color: Scheme.secondaryContainer
            clip: true
            CommonTargetIcon {
                anchors.centerIn: parent
                width: Math.max(0, row.height - Theme.ap(12))
                height: width
                src: header.icon
            }
        }
        CommonTargetIcon {
            objectName: "groupIconPlain"
            visible: header.iconStyle === "icon"
            Layout.preferredWidth: Math.max(0, row.height - Theme.ap(8))
            Layout.preferredHeight: Layout.preferredWidth
            Layout.rightMargin: 16
            src: header.icon
        }
        Column {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: 4
            EmojiText {
                objectName: "groupName"
                width: parent.width
                plainText: header.groupName
                font: Theme.titleMedium
                color: Scheme.onSurface
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Row {
                width: parent.width
                Label {
                    id: typeLabel
                    text: header.typeName
                    textFormat: Text.PlainText
                    font: Theme.labelMedium
                    color: header.lightText
                }
                Label {
                    objectName: "groupSelected"
                    visible: header.selectedName !== ""
                    width: Math.max(0, parent.width - typeLabel.width)
                    text: " · " + header.selectedName
                    textFormat: Text.PlainText
                    font: Theme.labelMedium
                    color: header.lightText
                    elide: Text.ElideRight
                }
            }
        }
        ToolButton {
            objectName: "locateGroupButton"
            visible: header.expanded
            Layout.preferredWidth: 19 + 4
            Layout.preferredHeight: 19 + 4
            padding: 2
            contentItem: MaterialIcon { name: "adjust"; size: 19; color: Scheme.onSurfaceVariant }
            onClicked: header.locateRequested()
        }
        Item { visible: header.expanded; Layout.preferredWidth: 2 }
        ToolButton {
            objectName: "testGroupButton"
            visible: header.expanded
            Layout.preferredWidth: 20 + 4
            Layout.preferredHeight: 20 + 4
            padding: 2
            contentItem: MaterialIcon { name: "network_ping"; size: 20; color: Scheme.onSurfaceVariant }
            onClicked: header.testRequested()
        }
        Item { Layout.preferredWidth: 6 }
        Rectangle {
            objectName: "foldButton"
            Layout.preferredWidth: 24 + 4
            Layout.preferredHeight: 24 + 4
            radius: width / 2
            color: Scheme.secondaryContainer
            CommonExpandIcon {
                anchors.centerIn: parent
                size: 24
                expand: header.expanded
                color: Scheme.onSecondaryContainer
            }
            // A tap on the button is the card's own tap: a handler here too would fold twice.
        }
    }
}
