import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Settings
import Vantrel.Widgets
import Vantrel.L10n

// Records one action's combination: keys go to the recorder, not to the rest
// of the window, while the dialog is open. Confirm saves or explains why not.
CommonDialog {
    id: dialog
    objectName: "hotKeyRecorder"
    readonly property alias recorder: recorder
    // Confirm refused with this message; the page tells it once the recorder closed.
    signal refused(string message)
    title: recorder.title

    HotKeyRecorderModel { id: recorder }

    function confirm() {
        const message = recorder.confirm()
        if (message !== "") dialog.refused(message)
        dialog.finish(true)
        return message
    }

    onOpened: keyCatcher.forceActiveFocus()

    Item {
        id: keyCatcher
        objectName: "keyCatcher"
        width: parent.width
        height: Math.max(48, body.implicitHeight)
        focus: true
        Keys.onPressed: event => { recorder.keyPressed(event.key); event.accepted = true }
        Keys.onReleased: event => { if (!event.isAutoRepeat) recorder.keyReleased(event.key); event.accepted = true }
        Keys.onShortcutOverride: event => event.accepted = true

        Label {
            visible: !recorder.hasKey
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            text: L10n.texts.pressKeyboard
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Scheme.onSurfaceVariant
        }
        Flow {
            id: body
            visible: recorder.hasKey
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            spacing: 8
            Repeater {
                model: recorder.modifierLabels
                KeyboardKeyBox { required property string modelData; label: modelData }
            }
            Label {
                visible: recorder.modifierLabels.length > 0
                height: 44
                verticalAlignment: Text.AlignVCenter
                text: "+"
                color: Scheme.onSurface
            }
            KeyboardKeyBox { objectName: "recordedKey"; label: recorder.keyLabel }
        }
    }

    // The footer lays its actions out from the right.
    actions: [
        Button {
            objectName: "hotKeyConfirm"
            flat: true
            text: L10n.texts.confirm
            onClicked: dialog.confirm()
        },
        Button {
            objectName: "hotKeyRemove"
            flat: true
            text: L10n.texts.remove
            onClicked: { recorder.remove(); dialog.finish(false) }
        }
    ]
}
