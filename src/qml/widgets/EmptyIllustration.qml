import QtQuick
import Vantrel.Widgets

// An empty-state picture (200 × 200) on its star backdrop, both in the
// scheme's colours. Each illustration sets its asset and its star.
Item {
    id: illustration
    property string asset
    property color fill: Scheme.secondaryContainer
    property alias points: star.points
    property alias innerRadiusRatio: star.innerRadiusRatio
    property alias pointRounding: star.pointRounding
    property alias valleyRounding: star.valleyRounding
    property alias starRotation: star.starRotation
    property alias squash: star.squash
    implicitWidth: 200
    implicitHeight: 200

    StarShape {
        id: star
        anchors.fill: parent
        color: illustration.fill
    }
    ThemedSvg {
        id: picture
        objectName: "illustrationPicture"
        anchors.fill: parent
        source: "qrc:/Vantrel/Widgets/images/empty/" + illustration.asset
        secondaryContainer: Scheme.secondaryContainer
        primary: Scheme.primary
        surface: Scheme.surface
        outlineVariant: Scheme.outlineVariant
    }
    MaterialIcon { anchors.centerIn: parent; visible: picture.failed; name: "error"; color: Scheme.error }
}
