import QtQuick
import QtQuick.Controls
import Vantrel.Widgets

// One primary colour's swatch: the left half its scheme's primary colour,
// the right half secondary over tertiary, in a card that can be selected.
// No colour means the default scheme, marked with a colour-picker icon.
CommonCard {
    id: box
    // Invalid: none.
    property color primaryColor
    property bool none: false
    readonly property alias swatch: swatch
    type: "plain"
    implicitWidth: 96
    implicitHeight: width

    SchemeSwatch {
        id: swatch
        seed: box.primaryColor
        dark: Scheme.dark
    }

    selectWidget: Component {
        Item {
            SelectIcon { anchors.centerIn: parent }
        }
    }

    Item {
        anchors.fill: parent
        anchors.margins: 8
        Item {
            id: circle
            anchors.centerIn: parent
            width: Math.min(72, parent.width, parent.height)
            height: width
            // Three arcs of one circle, drawn apart so nothing bleeds past it.
            Canvas {
                id: paint
                anchors.fill: parent
                readonly property color primary: swatch.primary
                readonly property color secondary: swatch.secondary
                readonly property color tertiary: swatch.tertiary
                onPrimaryChanged: requestPaint()
                onSecondaryChanged: requestPaint()
                onTertiaryChanged: requestPaint()
                onPaint: {
                    const ctx = getContext("2d")
                    const r = width / 2
                    ctx.reset()
                    const slice = (from, to, colour) => {
                        ctx.beginPath()
                        ctx.moveTo(r, r)
                        ctx.arc(r, r, r, from, to, false)
                        ctx.closePath()
                        ctx.fillStyle = colour
                        ctx.fill()
                    }
                    slice(Math.PI / 2, Math.PI * 1.5, primary)
                    slice(Math.PI * 1.5, Math.PI * 2, secondary)
                    slice(0, Math.PI / 2, tertiary)
                }
            }
        }
    }
    MaterialIcon {
        visible: box.none
        name: "colorize"
        size: 20
        color: Scheme.onSurfaceVariant
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 4
    }
}
