import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Widgets

// A muted hint 120 px below the top, optionally under a large icon, in a
// list that can be pulled to refresh.
Flickable {
    id: hint
    property string text
    property string icon
    signal refresh()

    contentHeight: height + 1
    clip: true
    boundsBehavior: Flickable.DragOverBounds
    onDragEnded: if (contentY < -64) hint.refresh()

    ColumnLayout {
        x: 24
        y: 120
        width: hint.width - 48
        spacing: 12
        MaterialIcon {
            Layout.alignment: Qt.AlignHCenter
            visible: hint.icon !== ""
            name: hint.icon
            size: 64
            color: Scheme.onSurfaceVariant
        }
        Label {
            objectName: "hintText"
            Layout.fillWidth: true
            text: hint.text
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: Scheme.onSurfaceVariant
        }
    }
}
