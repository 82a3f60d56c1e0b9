import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vantrel.Widgets

// A text area in an outline with its label, as OutlinedTextField; it grows
// with its text.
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
        field: area
        raised: area.labelRaised
        text: area.labelText
        patchColor: area.labelBackground
    }
}
