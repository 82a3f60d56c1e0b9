import QtQuick
import Vantrel.Widgets

// The value the radio rows inside compare their own with.
Item {
    readonly property string scopeKind: "radioGroup"
    property var groupValue: undefined
    implicitWidth: childrenRect.width
    implicitHeight: childrenRect.height
}
