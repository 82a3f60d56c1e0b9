import QtQuick
import Vantrel.Widgets

// The empty-data picture on its star backdrop, recoloured to the scheme.
Item {
    implicitWidth: 200
    implicitHeight: 200
    StarShape {
        anchors.fill: parent
        points: 3
        innerRadiusRatio: 1.0
        pointRounding: 0.3
        valleyRounding: 0.5
        color: Scheme.secondaryContainer
    }
    ThemedSvg {
        id: picture
        anchors.fill: parent
        source: "qrc:/Vantrel/Widgets/images/data.svg"
        secondaryContainer: Scheme.secondaryContainer
        primary: Scheme.primary
        surface: Scheme.surface
        outlineVariant: Scheme.outlineVariant
    }
    MaterialIcon { anchors.centerIn: parent; visible: picture.failed; name: "error"; color: Scheme.error }
}
