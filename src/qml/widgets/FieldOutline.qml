import QtQuick
import Vantrel.Widgets

// The outline of a field: thicker and in the primary colour while it has focus.
Rectangle {
    required property Item field
    implicitWidth: 200
    implicitHeight: 56
    radius: 4
    color: "transparent"
    border.width: field.activeFocus ? 2 : 1
    border.color: field.activeFocus ? Scheme.primary : field.hovered ? Scheme.onSurface : Scheme.outline
}
