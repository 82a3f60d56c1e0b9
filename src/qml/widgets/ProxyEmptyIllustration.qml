import QtQuick
import Vantrel.Widgets

// The empty state of the proxies tab and list views.
EmptyIllustration {
    asset: "proxy.svg"
    fill: Scheme.secondaryContainer
    points: 12
    innerRadiusRatio: 0.8
    pointRounding: 0.5
    valleyRounding: 0.4
    starRotation: 0
    squash: 0.6
}
