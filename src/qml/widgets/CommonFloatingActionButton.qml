import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vantrel.Widgets

// The page's floating button: an icon and a label that folds away while the
// scaffold above it says so (scrolling down) and comes back with a slight
// overshoot. Without a scaffold above it the label shows.
RoundButton {
    id: fab
    property string iconName
    property string label
    // Re-read when the button is placed: the scaffold puts it in its corner after creation.
    readonly property Item scaffoldScope: parent ? Scopes.above(fab, "scaffold") : null
    readonly property bool extended: scaffoldScope ? scaffoldScope.fabExtended : true

    radius: 16
    padding: 16
    implicitHeight: 56
    Material.background: Scheme.primaryContainer
    Material.foreground: Scheme.onPrimaryContainer
    Material.elevation: 3

    contentItem: Row {
        spacing: 0
        MaterialIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: fab.iconName
            color: Scheme.onPrimaryContainer
        }
        Item {
            id: labelBox
            objectName: "fabLabel"
            anchors.verticalCenter: parent.verticalCenter
            clip: true
            height: labelText.implicitHeight
            width: fab.extended ? labelText.implicitWidth + 8 : 0
            opacity: fab.extended ? 1 : 0.4
            Behavior on width {
                NumberAnimation { duration: 200; easing.type: Easing.BezierSpline; easing.bezierCurve: Curves.easeOutBack }
            }
            Behavior on opacity { NumberAnimation { duration: 200 } }
            Label {
                id: labelText
                x: 8
                text: fab.label
                textFormat: Text.PlainText
                wrapMode: Text.NoWrap
                font: Theme.labelLarge
                color: Scheme.onPrimaryContainer
            }
        }
    }
}
