import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantrel.Widgets

// The one card of the interface: outlined ("plain") or tonal ("filled"),
// with selected and warning colours and a border that follows hover, focus
// and press. Without `pressable` it takes no taps and no focus.
Item {
    id: card
    property string type: "plain"
    property bool isSelected: false
    property bool isWarning: false
    property bool pressable: true
    property real radius: 14
    property real topRadius: radius
    property real bottomRadius: radius
    property bool bordered: true
    // Fades and scales in when first shown.
    property bool enterAnimated: false
    // Laid over the whole card while it is selected.
    property Component selectWidget: null
    // A header above the content: `{ label, iconName }`, or null.
    property var info: null
    property real padding: 0
    default property alias content: holder.data
    readonly property color foreground: look.foreground
    readonly property color iconColor: look.icon
    readonly property bool hovered: hover.hovered
    readonly property bool down: tap.pressed
    signal pressed()

    activeFocusOnTab: pressable
    Keys.onSpacePressed: if (pressable) card.pressed()
    Keys.onReturnPressed: if (pressable) card.pressed()

    CardLook {
        id: look
        scheme: Scheme
        type: card.type
        selected: card.isSelected
        warning: card.isWarning
        active: card.pressable && (hover.hovered || card.activeFocus || tap.pressed)
    }

    FadeScaleEnterBox {
        anchors.fill: parent
        animated: card.enterAnimated

        RoundedBox {
            id: frame
            objectName: "cardFrame"
            anchors.fill: parent
            color: look.background
            borderColor: look.borderColor
            borderWidth: card.bordered ? look.borderWidth : 0
            topLeftRadius: card.topRadius
            topRightRadius: card.topRadius
            bottomLeftRadius: card.bottomRadius
            bottomRightRadius: card.bottomRadius

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: card.padding
                spacing: 0
                InfoHeader {
                    visible: card.info !== null
                    Layout.fillWidth: true
                    info: card.info
                    bottomPadding: 0
                }
                Item {
                    id: holder
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                }
            }

            Loader {
                anchors.fill: parent
                active: card.isSelected && card.selectWidget !== null
                sourceComponent: card.selectWidget
            }
        }
    }

    HoverHandler { id: hover; enabled: card.pressable }
    TapHandler { id: tap; enabled: card.pressable; onTapped: card.pressed() }
}
