import QtQuick
import QtQuick.Controls
import Vantrel.Widgets

// An options dialog opened on a value far down its list.
Item {
    Rectangle { anchors.fill: parent; color: Scheme.surface }
    OptionsDialog {
        id: dialog
        title: "Test URL"
        options: {
            const list = []
            for (let i = 1; i <= 24; ++i) list.push("https://probe-" + i + ".example/generate_204")
            return list
        }
        value: "https://probe-18.example/generate_204"
        Component.onCompleted: Qt.callLater(open)
    }
}
