import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantrel.L10n
import Vantrel.Widgets
import Vantrel.Detection

// The network detection page: the local environment, the unlock checks, the
// latency groups, the exit address and the split-routing test. It runs every
// check once when first shown; "Check all" runs them again.
CommonScaffold {
    id: page
    objectName: "detectionPage"
    readonly property alias model: detection
    property bool autoRun: true
    title: L10n.texts.mwCheck

    DetectionViewModel { id: detection }
    Component.onCompleted: if (page.autoRun) Qt.callLater(detection.runAll)

    actions: Button {
        objectName: "checkAll"
        enabled: !detection.running
        onClicked: detection.runAll()
        contentItem: RowLayout {
            spacing: 6
            Item {
                implicitWidth: 18
                implicitHeight: 18
                MaterialIcon { anchors.centerIn: parent; visible: !detection.running; name: "refresh"; size: 18; color: Scheme.onSecondaryContainer }
                BusyIndicator { anchors.fill: parent; padding: 0; visible: detection.running; running: visible }
            }
            Label { text: L10n.texts.mwCheckAll; color: Scheme.onSecondaryContainer; font.weight: Font.Medium }
        }
        background: Rectangle { implicitHeight: 36; radius: height / 2; color: Scheme.secondaryContainer; opacity: parent.enabled ? 1 : 0.6 }
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentHeight: column.implicitHeight + 32
        clip: true
        ScrollBar.vertical: CommonScrollBar {}

        ColumnLayout {
            id: column
            x: 16
            y: 8
            width: scroller.width - 32
            spacing: 12

            // 1 – 3: the local environment.
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Label { text: L10n.texts.mwLocalEnvironment; font.weight: Font.Bold; color: Scheme.onSurface }
                BusyIndicator { visible: detection.diagRunning; running: visible; implicitWidth: 18; implicitHeight: 18; padding: 0 }
                Item { Layout.fillWidth: true }
                Button {
                    objectName: "recheck"
                    flat: true
                    enabled: !detection.diagRunning
                    onClicked: detection.runDiag()
                    contentItem: RowLayout {
                        spacing: 4
                        MaterialIcon { name: "refresh"; size: 18; color: Scheme.primary; opacity: parent.parent.enabled ? 1 : 0.4 }
                        Label { text: L10n.texts.mwRecheck; color: Scheme.primary; opacity: parent.parent.enabled ? 1 : 0.4 }
                    }
                }
            }
            Label {
                Layout.fillWidth: true
                Layout.topMargin: -8
                text: L10n.texts.mwLocalEnvHint
                wrapMode: Text.Wrap
                font: Theme.bodySmall
                color: Scheme.onSurfaceVariant
            }
            DiagCard { Layout.fillWidth: true; model: detection }

            // 4: the unlock grid.
            Label { Layout.topMargin: 8; text: L10n.texts.mwUnlockCheck; font.weight: Font.Bold; color: Scheme.onSurface }
            GridLayout {
                id: grid
                objectName: "unlockGrid"
                readonly property int cellColumns: detection.unlockColumns(column.width)
                readonly property real cellWidth: (column.width - (cellColumns - 1) * 10) / cellColumns
                readonly property real cellHeight: cellWidth / detection.unlockCellRatio(column.width)
                Layout.fillWidth: true
                columns: cellColumns
                rowSpacing: 10
                columnSpacing: 10
                Repeater {
                    model: detection.unlocks
                    delegate: UnlockCard {
                        required property var model
                        Layout.preferredWidth: grid.cellWidth
                        Layout.preferredHeight: Math.max(grid.cellHeight, 64 * Theme.textScale)
                        name: model.name
                        status: model.status
                        region: model.region
                        note: model.note
                        flag: model.flag
                    }
                }
            }

            // 5: the latency groups.
            Label { Layout.topMargin: 8; text: L10n.texts.mwLatencyTest; font.weight: Font.Bold; color: Scheme.onSurface }
            Label {
                Layout.fillWidth: true
                Layout.topMargin: -8
                text: L10n.texts.mwLatencyHint
                wrapMode: Text.Wrap
                font: Theme.bodySmall
                color: Scheme.onSurfaceVariant
            }
            GridLayout {
                objectName: "latencyGroups"
                Layout.fillWidth: true
                columns: detection.latencySideBySide(column.width) ? 2 : 1
                rowSpacing: 10
                columnSpacing: 10
                LatencyGroup {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.alignment: Qt.AlignTop
                    label: L10n.texts.mwDomestic
                    groupColor: "#16A34A"
                    rows: detection.domestic
                }
                LatencyGroup {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.alignment: Qt.AlignTop
                    label: L10n.texts.mwInternational
                    groupColor: "#F59E0B"
                    rows: detection.international
                }
            }

            // 6: the exit address and the split-routing test.
            Label { Layout.topMargin: 8; text: L10n.texts.mwSplitRouteTest; font.weight: Font.Bold; color: Scheme.onSurface }
            Label {
                Layout.fillWidth: true
                Layout.topMargin: -8
                text: L10n.texts.mwSplitRouteHint
                wrapMode: Text.Wrap
                font: Theme.bodySmall
                color: Scheme.onSurfaceVariant
            }
            Rectangle {
                objectName: "ipCard"
                Layout.fillWidth: true
                implicitHeight: Math.max(ipBody.implicitHeight, 40) + 28
                radius: 12
                color: Scheme.surfaceContainerLow
                BusyIndicator { anchors.centerIn: parent; visible: detection.exitLoading; running: visible }
                Label {
                    visible: !detection.exitLoading && !detection.hasExit
                    anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 14 }
                    text: L10n.texts.mwCheckFailedConnectFirst
                    wrapMode: Text.Wrap
                    color: Scheme.onSurfaceVariant
                }
                Flow {
                    id: ipBody
                    visible: !detection.exitLoading && detection.hasExit
                    anchors { left: parent.left; right: parent.right; top: parent.top; margins: 14 }
                    spacing: 24
                    Repeater {
                        model: [
                            { label: L10n.texts.mwIpAddress, value: detection.exitIp },
                            { label: L10n.texts.mwCountryRegion, value: detection.exitCountry },
                            { label: L10n.texts.mwCity, value: detection.exitCity },
                            { label: "ISP", value: detection.exitIsp }
                        ]
                        delegate: Column {
                            required property var modelData
                            spacing: 2
                            Label { text: modelData.label; font: Theme.bodySmall; color: Scheme.onSurfaceVariant }
                            EmojiText {
                                plainText: modelData.value
                                font.pixelSize: Theme.bodyLarge.pixelSize
                                font.weight: Font.DemiBold
                                color: Scheme.onSurface
                            }
                        }
                    }
                }
            }
            Rectangle {
                objectName: "splitCard"
                visible: detection.split.length > 0
                Layout.fillWidth: true
                implicitHeight: splitRows.implicitHeight + 28
                radius: 12
                color: Scheme.surfaceContainerLow
                ColumnLayout {
                    id: splitRows
                    anchors { left: parent.left; right: parent.right; top: parent.top; margins: 14 }
                    spacing: 10
                    Repeater {
                        model: detection.split
                        delegate: RowLayout {
                            required property var modelData
                            Layout.fillWidth: true
                            spacing: 8
                            MaterialIcon {
                                name: modelData.ok ? "check_circle" : "error"
                                size: 18
                                color: modelData.ok ? "#16A34A" : "#DC2626"
                            }
                            Label { text: modelData.name; textFormat: Text.PlainText; font.weight: Font.DemiBold; color: Scheme.onSurface }
                            Rectangle {
                                radius: 6
                                color: Scheme.secondaryContainer
                                implicitWidth: chipText.implicitWidth + 12
                                implicitHeight: chipText.implicitHeight + 4
                                Label {
                                    id: chipText
                                    anchors.centerIn: parent
                                    text: modelData.domestic ? L10n.texts.mwDomestic : L10n.texts.mwInternational
                                    font: Theme.labelSmall
                                    color: Scheme.onSecondaryContainer
                                }
                            }
                            Item { Layout.fillWidth: true }
                            EmojiText {
                                plainText: modelData.region === "" ? modelData.flag : modelData.flag + " " + modelData.region
                                font: Theme.bodyMedium
                                color: Scheme.onSurface
                            }
                        }
                    }
                }
            }
        }
    }
}
