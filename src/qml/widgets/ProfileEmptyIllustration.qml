import QtQuick
import Vantrel.Widgets

// The empty state of the profiles page.
EmptyIllustration {
    asset: "profile.svg"
    fill: Scheme.secondaryContainer
    points: 8
    innerRadiusRatio: 0.6
    pointRounding: 1.0
    valleyRounding: 0.0
    starRotation: 0
    squash: 1.0
}
