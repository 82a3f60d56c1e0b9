import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantrel.L10n
import Vantrel.Widgets
import Vantrel.Profiles

// The editor's find bar: the pattern, "2/3" or "none", previous and next,
// case and regular-expression toggles, close. No room while find is closed.
Rectangle {
    id: panel
    objectName: "findPanel"
    property CodeEditorModel editor
    property bool mobile: ViewEnvironment.mobileView
    signal moveTo(int start, int length)
    readonly property alias input: field

    color: Scheme.surface
    implicitHeight: editor && editor.findOpen ? (mobile ? 104 : 52) + 8 : 0
    visible: implicitHeight > 0
    clip: true

    function focusInput() { field.forceActiveFocus(); field.selectAll() }
    function reveal() { if (editor.matchStart >= 0) panel.moveTo(editor.matchStart, editor.matchLength) }

    RowLayout {
        id: resultRow
        anchors { left: parent.left; right: parent.right; top: parent.top }
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 6
        spacing: 12

        Item {
            id: inputSlot
            visible: !panel.mobile
            Layout.maximumWidth: 360
            Layout.fillWidth: true
            Layout.preferredWidth: inputRow.implicitWidth
            implicitHeight: inputRow.implicitHeight
        }
        Label {
            objectName: "findResult"
            text: panel.editor ? panel.editor.resultText : ""
            textFormat: Text.PlainText
            font: Theme.bodyMedium
            color: Scheme.onSurface
        }
        Item { Layout.fillWidth: true }
        ToolButton {
            objectName: "findPrevious"
            enabled: panel.editor && panel.editor.matchCount > 0
            contentItem: MaterialIcon { name: "arrow_upward"; size: 16; color: parent.enabled ? Scheme.onSurface : Scheme.outline }
            onClicked: { panel.editor.findPrevious(); panel.reveal() }
        }
        ToolButton {
            objectName: "findNext"
            enabled: panel.editor && panel.editor.matchCount > 0
            contentItem: MaterialIcon { name: "arrow_downward"; size: 16; color: parent.enabled ? Scheme.onSurface : Scheme.outline }
            onClicked: { panel.editor.findNext(); panel.reveal() }
        }
        Item { width: 2; height: 1 }
        RoundButton {
            objectName: "findClose"
            implicitWidth: 36
            implicitHeight: 36
            Material.background: Scheme.secondaryContainer
            contentItem: MaterialIcon { name: "close"; size: 16; color: Scheme.onSecondaryContainer }
            onClicked: panel.editor.closeFind()
        }
    }

    // The input with its toggles: first in the wide layout's row, on a row
    // of its own under it in the mobile layout (one item, so it keeps its focus).
    RowLayout {
        id: inputRow
        spacing: 0
        x: panel.mobile ? 16 : inputSlot.x + 16
        y: panel.mobile ? resultRow.y + resultRow.height + 12 : resultRow.y + (resultRow.height - height) / 2
        width: panel.mobile ? panel.width - 32 : inputSlot.width
        TextField {
            id: field
            objectName: "findInput"
            Layout.fillWidth: true
            implicitHeight: Theme.bodyMedium.pixelSize * 1.43 + 16
            topPadding: 0
            bottomPadding: 0
            leftPadding: 12
            rightPadding: 12
            font: Theme.bodyMedium
            verticalAlignment: TextInput.AlignVCenter
            background: FieldOutline { field: field; implicitHeight: field.implicitHeight }
            text: panel.editor ? panel.editor.findPattern : ""
            onTextEdited: { panel.editor.findPattern = text; panel.reveal() }
            Keys.onReturnPressed: { if (panel.editor.matchCount > 0) { panel.editor.findNext(); panel.reveal() } }
            Keys.onEscapePressed: panel.editor.closeFind()
        }
        Item { width: 4; height: 1 }
        ToolButton {
            objectName: "caseToggle"
            text: "Aa"
            checkable: true
            background: Rectangle { radius: 6; color: parent.checked ? Scheme.secondaryContainer : "transparent" }
            checked: panel.editor ? panel.editor.caseSensitive : false
            implicitWidth: 28
            implicitHeight: 28
            padding: 0
            font: Theme.labelMedium
            onToggled: { panel.editor.caseSensitive = checked; panel.reveal() }
        }
        Item { width: 4; height: 1 }
        ToolButton {
            objectName: "regexToggle"
            text: ".*"
            checkable: true
            background: Rectangle { radius: 6; color: parent.checked ? Scheme.secondaryContainer : "transparent" }
            checked: panel.editor ? panel.editor.regex : false
            implicitWidth: 28
            implicitHeight: 28
            padding: 0
            font: Theme.labelMedium
            onToggled: { panel.editor.regex = checked; panel.reveal() }
        }
        Item { width: 4; height: 1 }
    }
}

