import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantrel.Account
import Vantrel.L10n
import Vantrel.Widgets

// The first subscription for a user with nothing to connect with: import a
// plan's nodes, take the free trial or buy the starter pack. A successful
// import closes the sheet.
AdaptiveSheetScaffold {
    id: sheet
    objectName: "onboardingSheet"
    title: L10n.texts.mwStartYourTest
    readonly property alias model: onboarding
    implicitHeight: 56 + column.implicitHeight + 48

    OnboardingModel {
        id: onboarding
        onCloseRequested: sheet.closeSheet(undefined)
    }
    Component.onCompleted: onboarding.fetchStatus()

    Flickable {
        id: list
        anchors.fill: parent
        contentHeight: column.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: CommonScrollBar {}

        ColumnLayout {
            id: column
            x: 16
            y: 12
            width: list.width - 32
            spacing: 16

            Label {
                objectName: "onboardingHeadline"
                Layout.fillWidth: true
                text: onboarding.headline
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.titleMedium
                color: Scheme.onSurface
            }

            BusyIndicator {
                objectName: "onboardingLoading"
                Layout.alignment: Qt.AlignHCenter
                visible: onboarding.loading
                running: visible
            }

            // The primary option: a card in the primary colour.
            Rectangle {
                id: primary
                objectName: "onboardingPrimary"
                readonly property bool active: !onboarding.busy
                visible: !onboarding.loading
                Layout.fillWidth: true
                implicitHeight: primaryRow.implicitHeight + 32
                radius: 16
                color: Scheme.primary
                opacity: tap.pressed ? 0.85 : 1
                RowLayout {
                    id: primaryRow
                    anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 16 }
                    spacing: 14
                    Item {
                        Layout.preferredWidth: 28
                        Layout.preferredHeight: 28
                        MaterialIcon {
                            anchors.centerIn: parent
                            visible: !onboarding.primarySpinning
                            name: onboarding.primaryIcon
                            color: Scheme.onPrimary
                            size: 28
                        }
                        BusyIndicator {
                            objectName: "onboardingSpinner"
                            anchors.fill: parent
                            visible: onboarding.primarySpinning
                            running: visible
                            padding: 0
                            Material.accent: Scheme.onPrimary
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label {
                            objectName: "onboardingPrimaryTitle"
                            Layout.fillWidth: true
                            text: onboarding.primaryTitle
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.family: Theme.titleMedium.family
                            font.pixelSize: Theme.titleMedium.pixelSize
                            font.weight: Font.Bold
                            color: Scheme.onPrimary
                        }
                        Label {
                            objectName: "onboardingPrimarySubtitle"
                            Layout.fillWidth: true
                            text: onboarding.primarySubtitle
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: Theme.bodySmall
                            color: Qt.rgba(Scheme.onPrimary.r, Scheme.onPrimary.g, Scheme.onPrimary.b, 0.85)
                        }
                    }
                }
                MouseArea {
                    id: tap
                    anchors.fill: parent
                    enabled: primary.active
                    cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                    onClicked: onboarding.tapPrimary()
                }
            }

            Button {
                objectName: "onboardingSecondary"
                visible: !onboarding.loading && onboarding.secondaryLabel !== ""
                enabled: !onboarding.busy
                Layout.fillWidth: true
                flat: true
                text: onboarding.secondaryLabel
                contentItem: Label {
                    text: parent.text
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    // One line: a long label gets smaller before it is cut.
                    elide: Text.ElideRight
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 10
                    color: parent.enabled ? Scheme.primary : Scheme.onSurfaceVariant
                    font: Theme.labelLarge
                }
                background: Rectangle {
                    implicitHeight: 44
                    radius: 22
                    color: "transparent"
                    border.width: 1
                    border.color: Scheme.outline
                }
                onClicked: onboarding.tapSecondary()
            }

            Label {
                objectName: "onboardingError"
                visible: !onboarding.loading && onboarding.errorText !== ""
                Layout.fillWidth: true
                text: onboarding.errorText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.bodySmall
                color: Scheme.error
            }
        }
    }
}
