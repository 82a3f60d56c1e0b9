import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vantrel.Widgets

// A one-line text field in an outline with its label, which stays on the
// outline while the field holds text. `hintText` shows in the empty field
// once the label has moved up.
TextField {
    id: field
    property string labelText
    property string hintText
    // The colour behind the field, for the label's patch over the outline.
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
    background: FieldOutline { field: field }

    FieldLabel {
        field: field
        raised: field.labelRaised
        text: field.labelText
        patchColor: field.labelBackground
    }
}
