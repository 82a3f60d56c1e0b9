import QtQuick
import QtQuick.Controls.Material
import Vantrel.Widgets

// The one card of the interface: outlined ("plain") or tonal ("filled"),
// with selected and warning colours; disabled without `onPressed`.
Rectangle {
    id: card
    property string type: "plain"
    property bool isSelected: false
    property bool isWarning: false
    property bool pressable: true
    property real topRadius: 14
    property real bottomRadius: 14
    property bool bordered: true
    default property alias content: holder.data
    readonly property color foreground: isWarning ? Scheme.error : (isSelected ? Scheme.onSecondaryContainer : Scheme.onSurfaceVariant)
    readonly property bool hovered: hover.hovered
    signal pressed()

    radius: Math.max(topRadius, bottomRadius)
    color: type === "filled"
           ? (isSelected ? Qt.rgba(Scheme.secondaryContainer.r, Scheme.secondaryContainer.g, Scheme.secondaryContainer.b, 0.8) : Scheme.surfaceContainerHigh)
           : (isSelected ? Scheme.secondaryContainer : Scheme.surfaceContainerLow)
    border.width: bordered && (type === "plain" || isWarning) ? 1 : 0
    border.color: {
        if (isWarning) return type === "filled" ? Scheme.error : Qt.rgba(Scheme.error.r, Scheme.error.g, Scheme.error.b, isSelected ? 0.6 : 0.3)
        if (isSelected) return hovered ? Qt.rgba(Scheme.primary.r, Scheme.primary.g, Scheme.primary.b, 0.8) : Scheme.primary
        return hovered ? Qt.rgba(Scheme.primary.r, Scheme.primary.g, Scheme.primary.b, 0.6) : Scheme.surfaceContainerHighest
    }

    // Square corners where a list row meets its neighbours.
    Rectangle {
        visible: card.topRadius === 0 && card.bottomRadius > 0
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: card.radius
        color: card.color
    }
    Rectangle {
        visible: card.bottomRadius === 0 && card.topRadius > 0
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: card.radius
        color: card.color
    }

    Item { id: holder; anchors.fill: parent }

    HoverHandler { id: hover; enabled: card.pressable }
    TapHandler { enabled: card.pressable; onTapped: card.pressed() }
}
