import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vantrel.Widgets

// A text area in an outline with its label, as OutlinedTextField. It grows
// with its text up to `maximumLineCount` lines (0: no limit); past that the
// text scrolls inside the outline, which stays in place with its label.
// Enter submits (`accepted`) rather than breaking the line: the texts edited
// here are single values that merely wrap.
FocusScope {
    id: box
    property alias text: area.text
    property alias wrapMode: area.wrapMode
    property alias inputMethodHints: area.inputMethodHints
    property alias rightPadding: area.rightPadding
    readonly property alias length: area.length
    readonly property alias textArea: area
    readonly property bool hovered: area.hovered
    property string labelText
    property string hintText
    property color labelBackground: Material.dialogColor
    property int maximumLineCount: 0
    // 0: no limit.
    property int maximumLength: 0
    readonly property bool labelRaised: area.activeFocus || area.text.length > 0 || area.preeditText.length > 0
    // The lines shown without scrolling.
    readonly property real shownLines: Math.max(1, Math.round((flick.height - area.topPadding - area.bottomPadding)
                                                               / metrics.lineSpacing))
    signal accepted()
    // A change the user made, not one set from outside.
    signal textEdited()

    function selectAll() { area.selectAll() }
    function clear() { area.clear() }

    implicitWidth: 200
    implicitHeight: maximumLineCount > 0
                    ? Math.min(area.implicitHeight,
                               Math.ceil(area.topPadding + area.bottomPadding + maximumLineCount * metrics.lineSpacing))
                    : area.implicitHeight

    FontMetrics { id: metrics; font: area.font }

    FieldOutline { anchors.fill: parent; field: box }

    Flickable {
        id: flick
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: area.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height

        TextArea.flickable: TextArea {
            id: area
            objectName: "textArea"
            focus: true
            topPadding: 16
            bottomPadding: 16
            leftPadding: 16
            rightPadding: 16
            wrapMode: TextEdit.Wrap
            font: Theme.bodyLarge
            placeholderText: box.labelRaised || box.labelText === "" ? box.hintText : ""
            placeholderTextColor: Scheme.onSurfaceVariant
            color: Scheme.onSurface
            selectByMouse: true
            background: null
            Keys.onReturnPressed: box.accepted()
            Keys.onEnterPressed: box.accepted()
            onTextChanged: {
                if (box.maximumLength > 0 && length > box.maximumLength) remove(box.maximumLength, length)
                if (activeFocus) box.textEdited()
            }
        }
    }

    FieldLabel {
        field: box
        raised: box.labelRaised
        text: box.labelText
        patchColor: box.labelBackground
    }
}
