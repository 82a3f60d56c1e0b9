import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vantrel.Widgets
import Vantrel.L10n

// Picks a colour: the hue ring and shade square start at `startColor`, and
// the preview shows the button look of the scheme the colour would give.
// Answers the picked colour (opaque) on Confirm, undefined otherwise.
CommonDialog {
    id: dialog
    objectName: "paletteDialog"
    property color startColor: "#7C5CF6"
    readonly property alias palette: picker
    readonly property color picked: picker.color
    title: L10n.texts.palette

    Column {
        width: parent.width
        spacing: 0
        Item { width: 1; height: 8 }
        Palette {
            id: picker
            objectName: "palettePicker"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(250, parent.width)
            height: width
            color: dialog.startColor
        }
        Item { width: 1; height: 24 }
        SchemeSwatch {
            id: preview
            seed: picker.color
            dark: Scheme.dark
        }
        Rectangle {
            objectName: "palettePreview"
            anchors.horizontalCenter: parent.horizontalCenter
            width: hexLabel.implicitWidth + 48
            height: 40
            radius: 20
            color: preview.primary
            Label {
                id: hexLabel
                anchors.centerIn: parent
                text: "#" + picker.color.toString().substring(1).toUpperCase().slice(-6)
                textFormat: Text.PlainText
                font: Theme.labelLarge
                color: preview.onPrimary
            }
        }
    }

    // The footer lays its actions out from the right.
    actions: [
        Button {
            objectName: "paletteConfirm"
            flat: true
            text: L10n.texts.confirm
            onClicked: dialog.finish(picker.color)
        },
        Button {
            objectName: "paletteCancel"
            flat: true
            text: L10n.texts.cancel
            onClicked: dialog.finish(undefined)
        }
    ]
}
