import QtQuick
import Vantrel.Widgets

// The empty state of the rule lists.
EmptyIllustration {
    asset: "rule.svg"
    fill: Scheme.secondaryContainer
    points: 7
    innerRadiusRatio: 0.3
    pointRounding: 0.9
    valleyRounding: 0.1
    starRotation: 0
    squash: 0.0
}
