import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vantrel.L10n
import Vantrel.Widgets
import Vantrel.Profiles
import Vantrel.Settings

// The overwrite scripts: select one to edit or delete it, or add one. The
// editor saves through the page's model, which checks the name before it
// writes the file and the row.
BaseScaffold {
    id: page
    objectName: "scriptsView"
    title: L10n.texts.script
    scrollTarget: list
    readonly property alias scripts: scripts
    property var editorPage: null
    property var shownDialog: null

    ScriptsPageModel { id: scripts }

    CommonPopScope {
        onPop: function() { return !scripts.back() }
    }

    // `id` "" for a new script.
    function openEditor(id) {
        const text = scripts.editorText(id)
        const route = BaseNavigator.push(page, editorComponent, {
            title: scripts.labelOf(id),
            content: text,
            scriptId: id,
            openedText: text
        })
        editorPage = route ? route.page || route : null
        return editorPage
    }
    Component {
        id: editorComponent
        EditorPage {
            id: editor
            objectName: "scriptEditor"
            property string scriptId
            property string openedText
            language: "javaScript"
            titleEditable: true
            supportImport: true
            saveAction: (title, text) => page.save(editor, title, text)
            popAction: (title, text) => page.leave(editor, title, text)
        }
    }

    function save(editor, title, text) {
        const result = scripts.save(editor.scriptId, title, text)
        if (result === "saved") {
            editor.close()
        } else if (result === "needsName") {
            const dialog = nameComponent.createObject(page, { title: L10n.texts.save, hintText: L10n.texts.pleaseEnterScriptName,
                                                              destroyOnClose: true })
            dialog.validator = name => scripts.labelError(editor.scriptId, name)
            dialog.submitted.connect(name => page.save(editor, name, text))
            dialog.open()
            shownDialog = dialog
        } else if (result !== "") {
            tell(result)
        }
    }
    function leave(editor, title, text) {
        if (text === editor.openedText) {
            editor.close()
            return
        }
        const question = questionComponent.createObject(page, { text: L10n.texts.saveChanges, destroyOnClose: true })
        question.answered.connect(confirmed => confirmed ? page.save(editor, title, text) : editor.close())
        question.open()
        shownDialog = question
    }
    function tell(message) {
        const tip = tipComponent.createObject(page, { text: message, destroyOnClose: true })
        tip.open()
        shownDialog = tip
    }
    function confirmDelete() {
        const id = scripts.selectedId
        const question = questionComponent.createObject(page, { text: L10n.texts.deleteTip("Script"), destroyOnClose: true })
        question.answered.connect(confirmed => { if (confirmed) scripts.remove(id) })
        question.open()
        shownDialog = question
        return question
    }
    Component { id: nameComponent; InputDialog {} }
    Component { id: questionComponent; MessageDialog {} }
    Component { id: tipComponent; TipDialog {} }

    actions: [
        RoundButton {
            objectName: "deleteScriptButton"
            visible: scripts.selectedId !== ""
            flat: false
            Material.background: Scheme.secondaryContainer
            contentItem: MaterialIcon { name: "delete"; color: Scheme.onSecondaryContainer }
            onClicked: page.confirmDelete()
        },
        Item { visible: scripts.selectedId !== ""; width: 2; height: 1 },
        Button {
            objectName: "addScriptButton"
            visible: scripts.selectedId === ""
            text: L10n.texts.add
            Material.background: Scheme.secondaryContainer
            Material.foreground: Scheme.onSecondaryContainer
            topInset: 4
            bottomInset: 4
            onClicked: page.openEditor("")
        },
        Button {
            objectName: "editScriptButton"
            visible: scripts.selectedId !== ""
            text: L10n.texts.edit
            highlighted: true
            topInset: 4
            bottomInset: 4
            onClicked: page.openEditor(scripts.selectedId)
        },
        Item { width: 8; height: 1 }
    ]

    NullStatus {
        anchors.fill: parent
        visible: scripts.count === 0
        label: L10n.texts.nullTip("Script")
        illustration: ScriptEmptyIllustration {}
    }

    ListView {
        id: list
        objectName: "scriptsList"
        anchors.fill: parent
        visible: scripts.count > 0
        model: scripts
        clip: true
        topMargin: 16
        bottomMargin: 16
        leftMargin: 16
        rightMargin: 16
        spacing: 0
        ScrollBar.vertical: CommonScrollBar {}
        delegate: SelectedDecorationListItem {
            required property var model
            required property int index
            objectName: "scriptRow_" + model.scriptId
            width: ListView.view.width - ListView.view.leftMargin - ListView.view.rightMargin
            position: scripts.count === 1 ? "startAndEnd" : index === 0 ? "start" : index === scripts.count - 1 ? "end" : "middle"
            title: model.label
            isSelected: model.selected
            isEditing: true
            onSelected: scripts.toggle(model.scriptId)
        }
    }
}
