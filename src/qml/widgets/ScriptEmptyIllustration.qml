import QtQuick
import Vantrel.Widgets

// The empty state of the scripts page.
EmptyIllustration {
    asset: "script.svg"
    fill: Scheme.secondaryContainer
    points: 3
    innerRadiusRatio: 0.6
    pointRounding: 0.6
    valleyRounding: 0.2
    starRotation: 0
    squash: 0.1
}
