import QtQuick
import Vantrel.Widgets

// The empty state of the connections page.
EmptyIllustration {
    asset: "connection.svg"
    fill: Scheme.secondaryContainer
    points: 4
    innerRadiusRatio: 0.1
    pointRounding: 1.0
    valleyRounding: 0.0
    starRotation: 45
    squash: 1.0
}
