import QtQuick
import Vantrel.Widgets

// Greys its content out while `disabled`: every colour becomes its
// luminance, a little lightened. The content stays where it is, so it keeps
// its state when the mask comes and goes. It still takes input.
Item {
    id: mask
    default property alias content: holder.data
    property bool disabled: false
    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder
        objectName: "disabledMaskHolder"
        anchors.fill: parent
        layer.enabled: mask.disabled
        layer.effect: ShaderEffect {
            fragmentShader: "qrc:/Vantrel/Widgets/shaders/disabled_mask.frag.qsb"
        }
    }
}
