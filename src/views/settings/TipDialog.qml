import QtQuick
import QtQuick.Controls
import Vantrel.Widgets
import Vantrel.L10n

// A notice titled "tip" with one Confirm.
CommonDialog {
    id: dialog
    objectName: "tipDialog"
    property string text
    title: L10n.texts.tip

    Label {
        objectName: "tipText"
        width: parent.width
        text: dialog.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Scheme.onSurfaceVariant
    }
    actions: [
        Button {
            flat: true
            text: L10n.texts.confirm
            onClicked: dialog.finish(true)
        }
    ]
}
