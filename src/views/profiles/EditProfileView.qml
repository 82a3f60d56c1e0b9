import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantrel.L10n
import Vantrel.Widgets
import Vantrel.Profiles

// One profile's name, link and auto-update, and its file replaced by an
// upload or by an edit in the code editor. Stored only on save.
AdaptiveSheetScaffold {
    id: view
    objectName: "editProfileView"
    property string profileId
    property alias form: editForm
    title: L10n.texts.edit

    ProfileEditForm {
        id: editForm
        profileId: view.profileId
        onDone: view.closeSheet(undefined)
        onEditorDone: if (view.editorRoute) { BaseNavigator.pop(view.editorRoute); view.editorRoute = null }
    }
    property Item editorRoute: null

    Component.onCompleted: Qt.callLater(editForm.readFileInfo)

    // Back with a waiting file asks first.
    CommonPopScope {
        active: editForm.hasPendingBytes
        onPop: function() { editForm.requestClose(); return false }
    }

    // The side sheet that holds the form: back and a tap beside it go
    // through the same question as back on the page.
    property Item modal: null
    function attach(sheet) {
        modal = sheet
        sheet.onBack = view.handleBack
        sheet.onBarrierTap = view.handleBack
    }
    function handleBack() {
        // The navigator asks the sheet first, also while the editor covers it.
        if (view.editorRoute) view.editorRoute.handleBack()
        else editForm.requestClose()
    }

    function editFile() {
        const text = editForm.loadEditorText()
        const route = BaseNavigator.push(view, editorComponent, { title: editForm.editorTitle, content: text })
        // Pages sit below the sheets: the editor is drawn over the sheet it came from.
        if (route && view.modal) route.z = view.modal.z + 1
        view.editorRoute = route ? route.page || route : null
    }

    Component {
        id: editorComponent
        EditorPage {
            language: "yaml"
            saveAction: (title, text) => editForm.saveEdit(text)
            popAction: (title, text) => editForm.leaveEditor(title, text)
        }
    }

    FloatLayout {
        anchors.fill: parent
        floatingWidget: CommonFloatingActionButton {
            objectName: "editSave"
            iconName: "save"
            label: L10n.texts.save
            enabled: !editForm.saving
            onClicked: editForm.submit()
        }

        Flickable {
            id: flick
            anchors.fill: parent
            contentHeight: rows.implicitHeight + 16 + 72
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            ColumnLayout {
                id: rows
                x: 16
                y: 16
                width: flick.width - 32
                spacing: 24

                OutlinedTextField {
                    objectName: "nameField"
                    Layout.fillWidth: true
                    labelText: L10n.texts.name
                    labelBackground: Scheme.surface
                    text: editForm.label
                    onTextEdited: editForm.label = text
                }
                Label {
                    visible: editForm.labelError !== ""
                    text: editForm.labelError
                    textFormat: Text.PlainText
                    color: Scheme.error
                    Layout.topMargin: -20
                }
                // One to five lines; a longer link scrolls inside the field.
                OutlinedTextArea {
                    id: urlField
                    objectName: "urlField"
                    visible: editForm.isUrlProfile
                    Layout.fillWidth: true
                    maximumLineCount: 5
                    labelText: L10n.texts.url
                    labelBackground: Scheme.surface
                    text: editForm.url
                    wrapMode: TextEdit.WrapAnywhere
                    inputMethodHints: Qt.ImhUrlCharactersOnly
                    onTextChanged: if (text !== editForm.url) editForm.url = text
                }
                Label {
                    visible: editForm.isUrlProfile && editForm.urlError !== ""
                    text: editForm.urlError
                    textFormat: Text.PlainText
                    color: Scheme.error
                    Layout.topMargin: -20
                }
                ListItem {
                    objectName: "autoUpdateRow"
                    visible: editForm.isUrlProfile
                    Layout.fillWidth: true
                    leftPadding: 0
                    title: L10n.texts.autoUpdate
                    delegate: SwitchDelegate {
                        value: editForm.autoUpdate
                        onChanged: (value) => editForm.autoUpdate = value
                    }
                }
                OutlinedTextField {
                    objectName: "intervalField"
                    visible: editForm.isUrlProfile && editForm.autoUpdate
                    Layout.fillWidth: true
                    labelText: L10n.texts.autoUpdateInterval
                    labelBackground: Scheme.surface
                    text: editForm.interval
                    inputMethodHints: Qt.ImhDigitsOnly
                    onTextEdited: editForm.interval = text
                }
                Label {
                    visible: editForm.isUrlProfile && editForm.autoUpdate && editForm.intervalError !== ""
                    text: editForm.intervalError
                    textFormat: Text.PlainText
                    color: Scheme.error
                    Layout.topMargin: -20
                }
                ColumnLayout {
                    objectName: "fileRow"
                    visible: editForm.hasFileInfo
                    Layout.fillWidth: true
                    spacing: 4
                    Label {
                        text: L10n.texts.profile
                        font: Theme.bodyLarge
                        color: Scheme.onSurface
                    }
                    Label {
                        objectName: "fileInfo"
                        text: editForm.fileInfoText
                        textFormat: Text.PlainText
                        font: Theme.bodyMedium
                        color: Scheme.onSurfaceVariant
                    }
                    Row {
                        spacing: 12
                        topPadding: 4
                        CommonChip {
                            objectName: "editFileChip"
                            label: L10n.texts.edit
                            avatar: "edit"
                            onPressed: view.editFile()
                        }
                        CommonChip {
                            objectName: "uploadChip"
                            label: L10n.texts.upload
                            avatar: "upload"
                            onPressed: editForm.upload()
                        }
                    }
                }
            }
        }
    }
}
