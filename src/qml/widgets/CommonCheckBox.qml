import QtQuick
import QtQuick.Controls
import Vantrel.Widgets

// A round check box.
Rectangle {
    id: box
    property bool checked: false
    signal toggled()

    implicitWidth: 24
    implicitHeight: 24
    radius: width / 2
    color: checked ? Scheme.primary : "transparent"
    border.width: checked ? 0 : 2
    border.color: Scheme.onSurfaceVariant
    MaterialIcon { anchors.centerIn: parent; visible: box.checked; name: "check"; size: 18; color: Scheme.onPrimary }
    // A mouse area takes the click alone: a tappable row around the box must not see it too.
    MouseArea { anchors.fill: parent; anchors.margins: -8; onClicked: box.toggled() }
}
