import QtQuick
import Vantrel.Widgets

// The empty state of the requests page, the input pages and editor lists.
EmptyIllustration {
    asset: "data.svg"
    fill: Scheme.secondaryContainer
    points: 3
    innerRadiusRatio: 1.0
    pointRounding: 0.3
    valleyRounding: 0.5
    starRotation: 0
    squash: 0.2
}
