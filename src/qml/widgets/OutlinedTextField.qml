import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vantrel.Widgets

// A text field in an outline with its label: inside the field while it is
// empty and unfocused, on the outline's top edge otherwise, so a filled field
// still says what it holds. `hintText` shows in the empty field once the label
// has moved up.
TextField {
    id: field
    property string labelText
    property string hintText
    // What the label's patch over the outline is drawn in: the colour behind the field.
    property color labelBackground: Material.dialogColor
    readonly property bool labelRaised: activeFocus || text.length > 0 || preeditText.length > 0
                                        || labelText === ""

    topPadding: 16
    bottomPadding: 16
    leftPadding: 16
    rightPadding: 16
    font: Theme.bodyLarge
    placeholderText: labelRaised ? hintText : ""
    placeholderTextColor: Scheme.onSurfaceVariant
    color: Scheme.onSurface
    background: Rectangle {
        implicitWidth: 200
        implicitHeight: 56
        radius: 4
        color: "transparent"
        border.width: field.activeFocus ? 2 : 1
        border.color: field.activeFocus ? Scheme.primary : field.hovered ? Scheme.onSurface : Scheme.outline
    }

    Label {
        id: label
        objectName: "fieldLabel"
        visible: field.labelText !== ""
        x: 12
        y: field.labelRaised ? -height / 2 : (field.height - height) / 2
        leftPadding: 4
        rightPadding: 4
        text: field.labelText
        textFormat: Text.PlainText
        elide: Text.ElideRight
        width: Math.min(implicitWidth, field.width - 24)
        font: field.labelRaised ? Theme.bodySmall : Theme.bodyLarge
        color: field.activeFocus ? Scheme.primary : Scheme.onSurfaceVariant
        background: Rectangle { color: field.labelRaised ? field.labelBackground : "transparent" }
        Behavior on y {
            NumberAnimation { duration: 150; easing.type: Easing.OutCubic }
        }
    }
}
