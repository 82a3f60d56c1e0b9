import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.L10n
import Vantrel.Service
import Vantrel.SupportCenter
import Vantrel.Widgets

// This month's data use: the totals, then one row per day with a bar
// relative to the busiest day.
CommonScaffold {
    id: page
    objectName: "statPage"
    readonly property alias model: stat
    property bool autoLoad: true
    appBar: MrwAppBar {
        anchors.fill: parent
        title: L10n.texts.mwDataUsage
        ToolButton {
            objectName: "statRefresh"
            enabled: !stat.loading
            contentItem: MaterialIcon { name: "refresh"; color: Scheme.onSurfaceVariant; opacity: parent.enabled ? 1 : 0.38 }
            ToolTip.visible: hovered
            ToolTip.text: L10n.texts.mwRefresh
            onClicked: stat.load()
        }
    }

    MarlowenStatModel { id: stat }
    Component.onCompleted: if (page.autoLoad) stat.load()

    BusyIndicator {
        objectName: "statLoading"
        anchors.centerIn: parent
        visible: stat.loading
        running: visible
    }

    CenteredHint {
        objectName: "statHint"
        anchors.fill: parent
        visible: !stat.loading && stat.errorText !== "" && stat.days.count === 0
        icon: "data_usage"
        text: stat.errorText
        onRefresh: stat.load()
    }

    ListView {
        id: list
        objectName: "statList"
        anchors.fill: parent
        visible: !stat.loading && !(stat.errorText !== "" && stat.days.count === 0)
        clip: true
        topMargin: 12
        bottomMargin: 16
        spacing: 14
        model: stat.days
        boundsBehavior: Flickable.DragOverBounds
        ScrollBar.vertical: CommonScrollBar {}
        onDragEnded: if (contentY < -topMargin - 64 && !stat.loading) stat.load()

        header: ColumnLayout {
            width: Math.min(list.width, 760) - 32
            x: (list.width - width) / 2
            spacing: 12
            RowLayout {
                Layout.fillWidth: true
                Layout.bottomMargin: 8
                spacing: 10
                StatCard {
                    objectName: "uploadCard"
                    icon: "upload"
                    accent: Scheme.tertiary
                    value: stat.uploadText
                    caption: L10n.texts.mwTotalUpload
                }
                StatCard {
                    objectName: "downloadCard"
                    icon: "download"
                    accent: Scheme.primary
                    value: stat.downloadText
                    caption: L10n.texts.mwTotalDownload
                }
                StatCard {
                    objectName: "totalCard"
                    icon: "data_usage"
                    accent: Scheme.secondary
                    value: stat.totalText
                    caption: L10n.texts.mwTotal
                }
            }
            Label {
                Layout.fillWidth: true
                text: L10n.texts.mwDailyUsageThisMonth
                textFormat: Text.PlainText
                font: Theme.titleSmall
                color: Scheme.onSurface
            }
            Label {
                objectName: "noUsage"
                Layout.fillWidth: true
                Layout.topMargin: 24
                visible: stat.days.count === 0
                text: L10n.texts.mwNoUsageThisMonth
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: Scheme.onSurfaceVariant
            }
            Item { implicitHeight: 4 }
        }
        delegate: TrafficDayRow {
            width: Math.min(list.width, 760) - 32
            x: (list.width - width) / 2
        }
    }
}
