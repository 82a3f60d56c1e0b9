import QtQuick
import QtQuick.Controls
import Vantrel.Widgets

// The label of an outlined field: inside the field while it is empty and
// unfocused, on the outline's top edge otherwise, over a patch of the colour
// behind the field so the outline does not cross it.
Label {
    id: label
    // The field it labels, and whether it sits on the outline.
    required property Item field
    required property bool raised
    property color patchColor

    objectName: "fieldLabel"
    visible: text !== ""
    x: 12
    y: raised ? -height / 2 : Math.min(field.height, 56) / 2 - height / 2
    leftPadding: 4
    rightPadding: 4
    textFormat: Text.PlainText
    elide: Text.ElideRight
    width: Math.min(implicitWidth, field.width - 24)
    font: raised ? Theme.bodySmall : Theme.bodyLarge
    color: field.activeFocus ? Scheme.primary : Scheme.onSurfaceVariant
    background: Rectangle { color: label.raised ? label.patchColor : "transparent" }
    Behavior on y {
        NumberAnimation { duration: 150; easing.type: Easing.OutCubic }
    }
}
