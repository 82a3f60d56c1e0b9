import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vantrel.Shell

// Short notices above everything: one at a time at the right edge, swiped
// away sideways, with at most one action button.
Item {
    id: overlay
    objectName: "noticeOverlay"

    Item {
        id: layer
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        anchors.topMargin: Shell.overlayTopOffset + 8
        height: card.visible ? card.height : 0
        Behavior on height { NumberAnimation { duration: 100 } }

        Pane {
            id: card
            objectName: "noticeCard"
            property string noticeId: Shell.noticeId
            visible: noticeId !== ""
            anchors.right: parent.right
            width: Math.min(layer.width, 500)
            padding: 0
            Material.elevation: 10
            background: Rectangle {
                radius: 14
                color: card.Material.dialogColor
                border.color: Qt.rgba(0, 0, 0, 0.08)
            }
            opacity: visible ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 300 } }
            x: 0

            onNoticeIdChanged: swipe.x = 0

            contentItem: Item {
                id: swipe
                implicitHeight: Math.max(54, row.implicitHeight + 16)

                Row {
                    id: row
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.leftMargin: 16
                    anchors.rightMargin: 16
                    spacing: 16

                    Label {
                        objectName: "noticeText"
                        width: row.width - (actionButton.visible ? actionButton.width + row.spacing : 0)
                        anchors.verticalCenter: parent.verticalCenter
                        text: Shell.noticeText
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        maximumLineCount: 3
                        elide: Text.ElideRight
                        font.pixelSize: 14
                        font.weight: Font.Medium
                        color: Material.secondaryTextColor
                    }
                    Button {
                        id: actionButton
                        objectName: "noticeAction"
                        visible: Shell.noticeActionLabel !== ""
                        anchors.verticalCenter: parent.verticalCenter
                        text: Shell.noticeActionLabel
                        flat: false
                        highlighted: true
                        onClicked: Shell.triggerNoticeAction(card.noticeId)
                    }
                }
            }

            DragHandler {
                id: dragHandler
                target: card
                yAxis.enabled: false
                onActiveChanged: {
                    if (active) return
                    if (Math.abs(card.x) > card.width / 3) Shell.cancelNotice(card.noticeId)
                    card.x = 0
                }
            }
        }
    }
}
