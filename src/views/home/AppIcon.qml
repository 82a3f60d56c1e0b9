import QtQuick
import QtQuick.Controls
import Vantrel.Widgets
import Vantrel.Pages

// The application's icon on a rounded tile.
Rectangle {
    implicitWidth: 48
    implicitHeight: 48
    radius: 14
    gradient: Gradient {
        GradientStop { position: 0; color: Scheme.primary }
        GradientStop { position: 1; color: Scheme.tertiary }
    }
    MaterialIcon { anchors.centerIn: parent; name: "public"; size: 30; color: Scheme.onPrimary }
}
