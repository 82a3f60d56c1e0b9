import QtQuick
import QtQuick.Controls
import Vantrel.Settings
import Vantrel.Widgets
import Vantrel.L10n

// The five hot-key actions with their combinations; a tap records a new one.
BaseScaffold {
    id: page
    objectName: "hotKeyView"
    title: L10n.texts.hotkeyManagement
    scrollTarget: list
    readonly property alias rows: rows

    HotKeysModel { id: rows }

    property var shownDialog: null
    // The last refusal's notice, for tests and pictures.
    property var shownTip: null
    function openRecorder(action) {
        const dialog = recorderComponent.createObject(page, { destroyOnClose: true })
        dialog.recorder.action = action
        dialog.refused.connect(message => page.showTip(message))
        dialog.open()
        shownDialog = dialog
        return dialog
    }
    function showTip(message) {
        const tip = tipComponent.createObject(page, { text: message, destroyOnClose: true })
        tip.open()
        shownTip = tip
        return tip
    }
    Component { id: recorderComponent; HotKeyRecorder {} }
    Component { id: tipComponent; TipDialog {} }

    ListView {
        id: list
        anchors.fill: parent
        model: rows
        clip: true
        ScrollBar.vertical: CommonScrollBar {}
        delegate: ListItem {
            required property var model
            objectName: "hotKeyRow_" + model.action
            width: ListView.view.width
            title: model.title
            subtitle: model.subtitle
            subtitleColor: Scheme.primary
            onTapped: page.openRecorder(model.action)
        }
    }
}
