import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantrel.L10n
import Vantrel.Widgets
import Vantrel.Profiles

// The full-page code editor: an editable title, highlighting, line numbers,
// undo and redo, a find bar, a context menu and imports. Without `saveAction`
// it is read-only. `popAction(title, text)` is asked before it is left; the
// caller closes it with `close()`.
Item {
    id: page
    objectName: "editorPage"
    property string title
    // A text, or null while it is still loading.
    property var content: null
    property string language: "yaml"
    property bool supportImport: false
    property bool titleEditable: false
    property var saveAction: null
    property var popAction: null
    readonly property bool readOnly: saveAction === null
    readonly property alias editor: model
    readonly property alias textArea: area
    readonly property alias findPanel: find

    function close() { BaseNavigator.pop(page) }
    // The page's back: the caller's guard decides.
    function handleBack() {
        if (page.popAction) page.popAction(model.title, model.text())
        else page.close()
    }
    function openFind() {
        // A selected word is the current match, not the one after it.
        model.openFind(area.selectedText, area.selectionStart)
        find.focusInput()
        find.reveal()
    }
    function select(start, length) {
        area.select(start, start + length)
        area.reveal(start)
    }

    component EntryItem: MenuItem {
        property string key
        visible: contextMenu.entries.indexOf(key) >= 0
        height: visible ? implicitHeight : 0
        text: L10n.texts.lookupKey(key)
    }

    CodeEditorModel {
        id: model
        initialTitle: page.title
        language: page.language
        readOnly: page.readOnly
        dark: Scheme.dark
    }

    // The text opens at its top, whenever it arrives.
    function loadContent() {
        model.setContent(page.content)
        area.cursorPosition = 0
        area.contentX = 0
        area.contentY = 0
    }
    onContentChanged: if (page.content !== null) Qt.callLater(loadContent)
    Component.onCompleted: if (page.content !== null) loadContent()

    Rectangle { anchors.fill: parent; color: Scheme.surface }

    // Back asks the caller's guard; the caller closes the page.
    CommonPopScope {
        active: page.popAction !== null
        onPop: function() { page.handleBack(); return false }
    }

    Rectangle {
        id: bar
        objectName: "appBar"
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 56
        color: Scheme.surface
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 4
            spacing: 4
            ToolButton {
                objectName: "leadingButton"
                contentItem: MaterialIcon { name: "arrow_back"; color: Scheme.onSurface }
                onClicked: BaseNavigator.maybePop(page)
            }
            TextField {
                id: titleField
                objectName: "editorTitle"
                Layout.fillWidth: true
                text: model.title
                placeholderText: L10n.texts.unnamed
                enabled: page.titleEditable
                maximumLength: model.titleMaxLength
                font: Theme.titleLarge
                color: Scheme.onSurface
                background: null
                onTextEdited: model.title = text
            }
            ToolButton {
                objectName: "editorSave"
                visible: !page.readOnly
                enabled: model.saveEnabled
                contentItem: MaterialIcon { name: "save"; color: parent.enabled ? Scheme.onSurfaceVariant : Scheme.outline }
                onClicked: if (page.saveAction) page.saveAction(model.title, model.text())
            }
            CommonPopupBox {
                id: menuBox
                implicitWidth: 48
                implicitHeight: 48
                ToolButton {
                    objectName: "editorMenuButton"
                    width: 48
                    height: 48
                    contentItem: MaterialIcon { name: "more_vert"; color: Scheme.onSurfaceVariant }
                    onClicked: menuBox.open()
                }
                popup: Component {
                    CommonPopupMenu {
                        items: {
                            const l = L10n.texts
                            const entries = [
                                { label: l.search, icon: "search", onPressed: () => page.openFind() },
                                { label: l.undo, icon: "undo", onPressed: model.canUndo ? () => model.undo() : undefined },
                                { label: l.redo, icon: "redo", onPressed: model.canRedo ? () => model.redo() : undefined },
                            ]
                            if (page.supportImport && !page.readOnly)
                                entries.push({ label: l.externalFetch, icon: "arrow_downward", subItems: [
                                    { label: l.importUrl, onPressed: () => importDialog.open() },
                                    { label: l.importFile, onPressed: () => model.importFromFile() },
                                ] })
                            return entries
                        }
                    }
                }
            }
            Item { width: 4; height: 1 }
        }
    }

    Item {
        id: body
        anchors { left: parent.left; right: parent.right; top: bar.bottom; bottom: parent.bottom }

        ColumnLayout {
            anchors.fill: parent
            spacing: 0
            FindPanel {
                id: find
                Layout.fillWidth: true
                Layout.preferredHeight: implicitHeight
                editor: model
                onMoveTo: (start, length) => page.select(start, length)
            }
            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true

                // Lays out and draws only the lines in view, with their numbers.
                CodeView {
                    id: area
                    objectName: "editorText"
                    anchors.fill: parent
                    anchors.rightMargin: 16
                    document: model.document
                    readOnly: page.readOnly
                    font.family: Theme.monoFamily
                    font.pixelSize: Theme.bodyLarge.pixelSize
                    fillColor: Scheme.surface
                    textColor: Scheme.onSurface
                    lineNumberColor: Scheme.outline
                    cursorColor: Scheme.primary
                    selectionColor: Qt.rgba(Scheme.primary.r, Scheme.primary.g, Scheme.primary.b, 0.25)
                    matchColor: Qt.rgba(Scheme.tertiary.r, Scheme.tertiary.g, Scheme.tertiary.b, 0.22)
                    Keys.onPressed: (event) => {
                        if ((event.modifiers & Qt.ControlModifier) && event.key === Qt.Key_F) {
                            page.openFind()
                            event.accepted = true
                        }
                    }
                    TapHandler {
                        acceptedButtons: Qt.RightButton
                        onTapped: (point) => contextMenu.openAt(point.position)
                    }
                }
                // The bar shows for a moment after the text moves.
                Timer { id: scrolled; interval: 1000 }
                Connections {
                    target: area
                    function onContentYChanged() { scrolled.restart() }
                }
                CommonScrollBar {
                    objectName: "editorScrollBar"
                    anchors { top: area.top; bottom: area.bottom; right: area.right }
                    orientation: Qt.Vertical
                    size: area.height / Math.max(area.height, area.contentHeight)
                    position: area.contentY / Math.max(1, area.contentHeight)
                    active: hovered || pressed || scrolled.running
                    onPositionChanged: if (pressed) area.contentY = position * area.contentHeight
                }
                ScrollBar {
                    anchors { left: area.left; leftMargin: area.gutterWidth; right: area.right; bottom: area.bottom }
                    orientation: Qt.Horizontal
                    visible: size < 1
                    size: area.textWidth / Math.max(area.textWidth, area.contentWidth)
                    position: area.contentX / Math.max(1, area.contentWidth)
                    active: hovered || pressed
                    onPositionChanged: if (pressed) area.contentX = position * area.contentWidth
                }

                Rectangle {
                    // Covers the editor until the text is there.
                    objectName: "editorLoading"
                    anchors.fill: parent
                    color: Scheme.surface
                    opacity: page.content === null ? 1 : 0
                    visible: opacity > 0
                    Behavior on opacity { NumberAnimation { duration: 200 } }
                    CommonCircleLoading {
                        anchors.centerIn: parent
                        width: 200
                        height: 200
                    }
                }
            }
        }
    }

    Menu {
        id: contextMenu
        objectName: "editorContextMenu"
        property var entries: []
        function openAt(position) {
            entries = model.contextEntries(area.selectedText.length, area.length)
            if (entries.length === 0) return
            const p = area.mapToItem(page, position.x, position.y)
            popup(page, p.x, p.y)
        }
        EntryItem { key: "copy"; onTriggered: area.copy() }
        EntryItem { key: "paste"; onTriggered: area.paste() }
        EntryItem { key: "cut"; onTriggered: area.cut() }
        EntryItem { key: "selectAll"; onTriggered: area.selectAll() }
    }

    InputDialog {
        id: importDialog
        objectName: "importUrlDialog"
        title: L10n.texts.lookupKey("import")
        labelText: L10n.texts.url
        value: ""
        validator: (text) => model.importUrlError(text)
        onSubmitted: (text) => model.importFromUrl(text)
    }

    // Back goes through the caller's guard.
    Keys.onEscapePressed: handleBack()
}
