import QtQuick
import Vantrel.Dashboard
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantrel.Widgets
import Vantrel.L10n

// The round button that starts and stops the proxy, and guides a user
// without a profile to the service's subscription.
Item {
    id: root
    objectName: "connectButton"
    readonly property alias model: button
    readonly property color amber: "#F59E0B"
    readonly property color green: "#22C55E"
    readonly property color fill: button.look === "suspended" ? amber
                                  : button.isStart ? green
                                  : button.starting ? Scheme.primary : "white"
    readonly property color content: (button.look === "suspended" || button.isStart) ? "white"
                                     : button.starting ? Scheme.onPrimary
                                     // The dark theme's primary is too light on the white circle.
                                     : Scheme.dark ? Scheme.primaryContainer : Scheme.primary
    readonly property color accent: button.look === "suspended" ? amber
                                    : button.isStart ? green : Scheme.primary

    implicitWidth: 200
    implicitHeight: 216

    ConnectButtonModel {
        id: button
        onOnboardingRequested: root.showOnboarding()
    }

    // The onboarding sheet lives with the account pages.
    function showOnboarding() {
        const sheet = ComponentCache.of("qrc:/Vantrel/Account/MarlowenOnboardingSheet.qml")
        return BaseNavigator.showSheet(root, sheet, {})
    }

    Item {
        id: tapArea
        objectName: "connectTapArea"
        y: 8
        width: 200
        height: 188
        anchors.horizontalCenter: parent.horizontalCenter

        // Only the ring redraws on each step of the pulse.
        Rectangle {
            id: pulseRing
            property real v: 0
            visible: button.pulse
            anchors.centerIn: parent
            width: 150 + 56 * v
            height: width
            radius: width / 2
            color: Scheme.primary
            opacity: 0.18 * (1 - v)
            NumberAnimation on v {
                running: pulseRing.visible && root.visible && !Render.paused
                from: 0; to: 1; duration: 1800
                loops: Animation.Infinite
            }
        }

        Rectangle {
            id: circle
            anchors.centerIn: parent
            width: 150
            height: 150
            radius: 75
            color: root.fill
            border.width: 3
            border.color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.5)
            Behavior on color { ColorAnimation { duration: 250 } }
            Behavior on border.color { ColorAnimation { duration: 250 } }

            Column {
                anchors.centerIn: parent
                spacing: 0
                Item {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 52
                    height: 52
                    Label {
                        objectName: "connectCountdown"
                        anchors.centerIn: parent
                        visible: button.indicator === "countdown"
                        text: String(button.countdown)
                        font.family: Theme.displaySmall.family
                        font.pixelSize: Theme.displaySmall.pixelSize
                        font.weight: Font.Bold
                        color: root.content
                    }
                    BusyIndicator {
                        anchors.centerIn: parent
                        visible: button.indicator === "spinner"
                        running: visible && !Render.paused
                        width: 34
                        height: 34
                        Material.accent: root.content
                    }
                    MaterialIcon {
                        anchors.centerIn: parent
                        visible: button.indicator === "refresh" || button.indicator === "power"
                        name: button.indicator === "refresh" ? "refresh" : "power_settings_new"
                        size: 52
                        color: root.content
                    }
                }
                Item { width: 1; height: subLabel.visible ? 4 : 6 }
                Label {
                    id: mainLabel
                    objectName: "connectMainLabel"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(implicitWidth, 116)
                    horizontalAlignment: Text.AlignHCenter
                    text: button.mainLabel
                    textFormat: Text.PlainText
                    font.family: Theme.titleMedium.family
                    font.pixelSize: Theme.titleMedium.pixelSize
                    font.weight: Font.DemiBold
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 8
                    wrapMode: Text.NoWrap
                    color: root.content
                }
                Item { width: 1; height: 1; visible: subLabel.visible }
                Label {
                    id: subLabel
                    objectName: "connectSubLabel"
                    visible: text !== ""
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(implicitWidth, 116)
                    horizontalAlignment: Text.AlignHCenter
                    text: button.subLabel
                    textFormat: Text.PlainText
                    font.family: Theme.labelSmall.family
                    font.pixelSize: Theme.labelSmall.pixelSize
                    font.weight: Font.Medium
                    font.letterSpacing: 0.1
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 6
                    wrapMode: Text.NoWrap
                    color: root.content
                    opacity: 0.88
                }
            }
        }

        // The whole area takes the tap, also where nothing is drawn.
        MouseArea {
            objectName: "connectMouseArea"
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: button.tap()
        }
    }

    Label {
        objectName: "connectStatus"
        y: 8 + 188
        height: 20
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        textFormat: Text.PlainText
        font: Theme.bodySmall
        visible: button.statusKind !== ""
        color: button.statusKind === "suspended" ? root.amber : Scheme.onSurfaceVariant
        text: button.statusKind === "suspended" ? L10n.texts.mwNetworkSkippedDirect
              : button.statusKind === "speed" ? L10n.texts.mwTapToDisconnectWith(button.speedText) : ""
    }
}
