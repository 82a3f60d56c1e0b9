import QtQuick
import Vantrel.L10n
import Vantrel.Widgets

// The floating delay test: it shrinks and fades while a test runs, and comes
// back once the test ends; a press meanwhile does nothing.
CommonFloatingActionButton {
    id: button
    iconName: "network_ping"
    label: L10n.texts.delayTest
    // True while the test started by the last press runs.
    property bool running: false
    property real shown: 1
    readonly property bool busy: away.running || back.running || pressedOnce
    property bool pressedOnce: false
    signal triggered()

    scale: shown
    opacity: shown

    onClicked: {
        if (busy) return
        pressedOnce = true
        away.start()
        button.triggered()
        if (!button.running) comeBack.restart()
    }
    onRunningChanged: if (!running && pressedOnce) comeBack.restart()
    // A test that ends at once still lets the button leave first.
    Timer {
        id: comeBack
        interval: 16
        onTriggered: {
            if (away.running || button.running) { restart(); return }
            back.start()
        }
    }

    NumberAnimation {
        id: away
        target: button
        property: "shown"
        to: 0
        duration: 400
        easing.type: Easing.BezierSpline
        easing.bezierCurve: [0.68, -0.55, 0.265, 1.55, 1, 1]
    }
    NumberAnimation {
        id: back
        target: button
        property: "shown"
        to: 1
        duration: 400
        easing.type: Easing.BezierSpline
        easing.bezierCurve: [0.68, -0.55, 0.265, 1.55, 1, 1]
        onFinished: button.pressedOnce = false
    }
}
