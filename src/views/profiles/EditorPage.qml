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
        model.openFind(area.selectedText, area.cursorPosition)
        find.focusInput()
        find.reveal()
    }
    function select(start, length) {
        area.select(start, start + length)
        const rect = area.positionToRectangle(start)
        if (rect.y < flick.contentY || rect.y + rect.height > flick.contentY + flick.height)
            flick.contentY = Math.max(0, Math.min(rect.y - flick.height / 3, flick.contentHeight - flick.height))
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
        flick.contentY = 0
        syncGutter()
    }
    function syncGutter() {
        // Lines do not wrap: the ones in view follow from the offset.
        const top = flick.contentY - gutter.firstLineY
        const first = Math.max(0, Math.floor(top / gutter.lineHeight))
        gutter.firstLine = first
        gutter.firstLineTop = first * gutter.lineHeight - top
        model.showLines(first, first + Math.ceil(flick.height / gutter.lineHeight))
    }
    onContentChanged: if (page.content !== null && area.textDocument) Qt.callLater(loadContent)
    Component.onCompleted: {
        model.attach(area.textDocument)
        if (page.content !== null) loadContent()
    }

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
                font.pixelSize: 22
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

                // Lines do not wrap, so line i sits at i × the line height: the gutter
                // holds numbers only for the lines in view.
                Item {
                    id: gutter
                    objectName: "lineNumbers"
                    anchors.top: parent.top
                    anchors.bottom: parent.bottom
                    anchors.left: parent.left
                    readonly property int lineCount: Math.max(1, model.lineCount)
                    width: Math.max(3, String(lineCount).length) * metrics.averageCharacterWidth + 12 + 20
                    clip: true
                    // The first line in view and where its top sits in the gutter.
                    property int firstLine: 0
                    property real firstLineTop: firstLineY
                    Repeater {
                        model: Math.ceil(gutter.height / gutter.lineHeight) + 1
                        delegate: Text {
                            required property int index
                            readonly property int line: gutter.firstLine + index
                            visible: line < gutter.lineCount
                            y: gutter.firstLineTop + index * gutter.lineHeight
                            width: gutter.width - 20
                            height: gutter.lineHeight
                            horizontalAlignment: Text.AlignRight
                            text: line + 1
                            font: area.font
                            color: Scheme.outline
                        }
                    }
                    // Measured on the text itself, so the numbers sit on their lines.
                    property real lineHeight: metrics.height
                    property real firstLineY: area.topPadding
                    function measure() {
                        const first = area.positionToRectangle(0)
                        firstLineY = first.y
                        // The spacing of the lines, not the height of the first (an italic comment differs),
                        // over the first lines only: the rest may not be laid out yet.
                        const span = Math.min(gutter.lineCount - 1, 1000)
                        if (span > 0) lineHeight = (area.positionToRectangle(model.lineStart(span)).y - first.y) / span
                        else if (first.height > 0) lineHeight = first.height
                        page.syncGutter()
                    }
                }
                FontMetrics { id: metrics; font: area.font }

                Flickable {
                    id: flick
                    anchors.fill: parent
                    anchors.leftMargin: gutter.width
                    anchors.rightMargin: 16
                    clip: true
                    contentWidth: area.implicitWidth
                    contentHeight: area.implicitHeight
                    boundsBehavior: Flickable.StopAtBounds
                    onContentYChanged: page.syncGutter()
                    onHeightChanged: page.syncGutter()
                    ScrollBar.vertical: ScrollBar {}
                    ScrollBar.horizontal: ScrollBar {}

                    TextArea.flickable: TextArea {
                        id: area
                        objectName: "editorText"
                        textFormat: TextEdit.PlainText
                        wrapMode: TextEdit.NoWrap
                        readOnly: page.readOnly
                        selectByMouse: true
                        persistentSelection: true
                        font.family: Theme.monoFamily
                        font.pixelSize: Theme.bodyLarge.pixelSize
                        leftPadding: 4
                        rightPadding: 4
                        background: null
                        Keys.onPressed: (event) => {
                            if ((event.modifiers & Qt.ControlModifier) && event.key === Qt.Key_F) {
                                page.openFind()
                                event.accepted = true
                            }
                        }
                        onContentHeightChanged: gutter.measure()
                        Component.onCompleted: gutter.measure()
                        TapHandler {
                            acceptedButtons: Qt.RightButton
                            onTapped: (point) => contextMenu.openAt(point.position)
                        }
                    }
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
