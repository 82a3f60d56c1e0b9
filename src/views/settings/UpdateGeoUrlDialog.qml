import QtQuick
import QtQuick.Controls
import Vantrel.Widgets
import Vantrel.L10n

// The download address of one geodata file. Submit closes with the typed
// address (an empty field does nothing); Reset, shown while the address
// differs from the default, closes with the default.
CommonDialog {
    id: dialog
    objectName: "updateGeoUrlDialog"
    property string url
    property string defaultUrl
    // Whether Reset shows is decided once, as the dialog opens.
    readonly property bool offersReset: defaultUrl !== "" && initialUrl !== defaultUrl
    property string initialUrl
    readonly property alias field: urlField
    Component.onCompleted: initialUrl = url

    TextArea {
        id: urlField
        objectName: "geoUrlField"
        width: parent.width
        text: dialog.url
        wrapMode: TextEdit.WrapAnywhere
        textFormat: TextEdit.PlainText
        inputMethodHints: Qt.ImhUrlCharactersOnly
        // One to five lines.
        height: Math.min(Math.max(implicitHeight, font.pixelSize * 1.5 + 24), font.pixelSize * 1.5 * 5 + 24)
        background: Rectangle {
            radius: 4
            color: "transparent"
            border.width: urlField.activeFocus ? 2 : 1
            border.color: urlField.activeFocus ? Scheme.primary : Scheme.outline
        }
    }

    actions: [
        Button {
            objectName: "geoUrlReset"
            visible: dialog.offersReset
            flat: true
            text: L10n.texts.reset
            onClicked: dialog.finish(dialog.defaultUrl)
        },
        Button {
            objectName: "geoUrlSubmit"
            flat: true
            text: L10n.texts.submit
            onClicked: if (urlField.text !== "") dialog.finish(urlField.text)
        }
    ]
}
