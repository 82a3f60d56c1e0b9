import QtQuick
import QtQuick.Controls.Material
import Vantrel.Widgets

// A segmented control: one equally wide segment per value and a thumb behind
// the selected one. Tapping a segment, or dragging the thumb along the row,
// reports the chosen value through valueChanged; the owner passes it back
// as groupValue (the control never changes it itself).
SegmentedControl {
    id: control

    // The segments in order: [{value, text}, …].
    property var model: []
    property var groupValue
    property color thumbColor: Material.background
    // The selected segment's text; the others keep the default colour.
    property color selectedTextColor: Material.foreground
    property real labelPixelSize: 13
    // Values that cannot be chosen: drawn in grey and never reported.
    property var disabledChildren: []

    signal valueChanged(var value)

    function isDisabled(index) {
        return index >= 0 && index < model.length && disabledChildren.indexOf(model[index].value) !== -1
    }

    function indexOfValue(value) {
        for (let i = 0; i < model.length; ++i) {
            if (model[i].value === value)
                return i
        }
        return -1
    }

    count: model.length
    groupIndex: indexOfValue(groupValue)
    rightToLeft: LayoutMirroring.enabled
    onSegmentChosen: index => { if (!control.isDisabled(index)) control.valueChanged(control.model[index].value) }

    // A hairline rim, then the thumb.
    Rectangle {
        visible: control.hasThumb
        x: control.thumbRect.x - 0.5
        y: control.thumbRect.y - 0.5
        width: control.thumbRect.width + 1
        height: control.thumbRect.height + 1
        radius: 8.5
        color: Qt.rgba(0, 0, 0, 10 / 255)
    }
    Rectangle {
        visible: control.hasThumb
        x: control.thumbRect.x
        y: control.thumbRect.y
        width: control.thumbRect.width
        height: control.thumbRect.height
        radius: 8
        color: control.thumbColor
    }

    Repeater {
        model: control.separatorRects
        delegate: Item {
            required property rect modelData
            x: modelData.x
            y: modelData.y
            width: modelData.width
            height: modelData.height
        }
    }

    Repeater {
        model: control.model
        delegate: Item {
            id: segment

            required property var modelData
            required property int index
            readonly property rect box: control.segmentRects[index] ?? Qt.rect(0, 0, 0, 0)
            readonly property bool highlighted: control.highlightedIndex === index
            readonly property bool pressed: control.pressedIndex === index
            readonly property bool first: index === 0
            readonly property bool last: index === control.count - 1
            // The label shrinks toward the control's outer edges.
            readonly property bool leftmost: control.rightToLeft ? last : first
            readonly property bool rightmost: control.rightToLeft ? first : last && !first
            readonly property bool enabledValue: !control.isDisabled(index)

            x: box.x
            y: box.y
            width: box.width
            height: box.height

            Accessible.role: Accessible.PageTab
            Accessible.name: modelData.text
            Accessible.selected: index === control.groupIndex
            Accessible.onPressAction: if (segment.enabledValue) control.activate(index)

            // The segment is sized for its label at its boldest.
            TextMetrics {
                id: boldLabel
                font.pixelSize: control.labelPixelSize
                font.weight: Font.DemiBold
                text: segment.modelData.text
                onWidthChanged: control.setLabelSize(segment.index, width, height)
                Component.onCompleted: control.setLabelSize(segment.index, width, height)
            }

            SpringValue {
                id: pressScale
                target: segment.pressed && segment.highlighted && control.thumbDragging ? 0.95 : 1
            }

            Text {
                anchors.centerIn: parent
                text: segment.modelData.text
                textFormat: Text.PlainText
                objectName: "segmentLabel"
                color: !segment.enabledValue ? Qt.rgba(122 / 255, 122 / 255, 122 / 255, 115 / 255)
                       : segment.index === control.groupIndex ? control.selectedTextColor : Material.foreground
                font.pixelSize: control.labelPixelSize
                font.weight: segment.highlighted ? Font.DemiBold : Font.Medium
                opacity: segment.pressed && !segment.highlighted ? 0.2 : 1
                scale: pressScale.value
                transformOrigin: segment.leftmost ? Item.Left : segment.rightmost ? Item.Right : Item.Center

                Behavior on color {
                    ColorAnimation {
                        duration: 200
                        easing.type: Easing.BezierSpline
                        easing.bezierCurve: Curves.ease
                    }
                }
                Behavior on font.weight {
                    NumberAnimation {
                        duration: 200
                        easing.type: Easing.BezierSpline
                        easing.bezierCurve: Curves.ease
                    }
                }
                Behavior on opacity {
                    NumberAnimation {
                        duration: 470
                        easing.type: Easing.BezierSpline
                        easing.bezierCurve: Curves.ease
                    }
                }
            }
        }
    }
}
