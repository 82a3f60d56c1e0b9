import QtQuick
import QtQuick.Controls
import Vantrel.Widgets

// An input dialog whose value differs from its default, so it offers Reset.
Item {
    Rectangle { anchors.fill: parent; color: Scheme.surface }
    InputDialog {
        title: "Mixed port"
        labelText: "Port"
        value: "8080"
        resetValue: "7890"
        maxLength: 5
        Component.onCompleted: Qt.callLater(open)
    }
}
