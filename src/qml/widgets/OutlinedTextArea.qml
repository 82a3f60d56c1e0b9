import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vantrel.Widgets

// A text area in an outline with its label, as OutlinedTextField; it grows
// with its text, or scrolls inside a flickable it is attached to.
TextArea {
    id: area
    property string labelText
    property string hintText
    property color labelBackground: Material.dialogColor
    readonly property bool labelRaised: activeFocus || text.length > 0 || preeditText.length > 0

    topPadding: 16
    bottomPadding: 16
    leftPadding: 16
    rightPadding: 16
    font: Theme.bodyLarge
    placeholderText: labelRaised || labelText === "" ? hintText : ""
    placeholderTextColor: Scheme.onSurfaceVariant
    color: Scheme.onSurface
    background: FieldOutline { field: area }

    FieldLabel {
        // In a scrolling flickable the label stays on the outline: it sits in
        // the flickable's parent, which must share the flickable's place.
        readonly property Item flickable: area.parent && area.parent.parent
                                          && area.parent.parent.TextArea.flickable === area ? area.parent.parent : null
        parent: flickable ? flickable.parent : area
        field: area
        raised: area.labelRaised
        text: area.labelText
        patchColor: area.labelBackground
    }
}
