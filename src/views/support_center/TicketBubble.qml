import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Widgets

// One message: the user's own on the right, support's on the left, at most
// three quarters of the width, with the sender and time under the text.
Item {
    id: bubble
    required property int index
    required property string message
    required property bool isMe
    required property string meta

    objectName: "bubble_" + index
    implicitHeight: box.height + 8

    Rectangle {
        id: box
        readonly property real maxWidth: bubble.width * 0.75
        anchors.right: bubble.isMe ? parent.right : undefined
        anchors.left: bubble.isMe ? undefined : parent.left
        y: 4
        // A little slack, so a line that just fits is not wrapped by rounding.
        width: Math.min(maxWidth, Math.ceil(Math.max(textLabel.implicitWidth, metaLabel.implicitWidth)) + 28)
        height: column.implicitHeight + 20
        radius: 14
        color: bubble.isMe ? Scheme.primaryContainer : Scheme.surfaceContainerHighest

        ColumnLayout {
            id: column
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 12; topMargin: 10 }
            spacing: 4
            Label {
                id: textLabel
                objectName: "bubbleText"
                Layout.fillWidth: true
                text: bubble.message
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.bodyMedium
                color: bubble.isMe ? Scheme.onPrimaryContainer : Scheme.onSurface
            }
            Label {
                id: metaLabel
                objectName: "bubbleMeta"
                Layout.fillWidth: true
                text: bubble.meta
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Theme.labelSmall
                color: Scheme.onSurfaceVariant
            }
        }
    }
}
