import QtQuick
import Vantrel.Widgets

// The empty state of the logs page.
EmptyIllustration {
    asset: "log.svg"
    fill: Scheme.primaryContainer
    points: 5
    innerRadiusRatio: 0.8
    pointRounding: 0.7
    valleyRounding: 0.1
    starRotation: 0
    squash: 0.5
}
