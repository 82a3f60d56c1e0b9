import QtQuick
import QtQuick.Controls
import Vantrel.Settings
import Vantrel.Widgets
import Vantrel.L10n

// The nine switches over the app's own behaviour.
BaseScaffold {
    id: page
    objectName: "applicationSettingView"
    title: L10n.texts.application
    scrollTarget: list

    AppSettingsModel { id: settings }

    Flickable {
        id: list
        anchors.fill: parent
        contentHeight: rows.implicitHeight
        clip: true
        ScrollBar.vertical: CommonScrollBar {}

        ListSection {
            id: rows
            width: list.width
            SwitchRow {
                objectName: "minimizeItem"
                title: L10n.texts.minimizeOnExit
                subtitle: L10n.texts.minimizeOnExitDesc
                value: settings.minimizeOnExit
                onToggledTo: value => settings.minimizeOnExit = value
            }
            SwitchRow {
                objectName: "autoLaunchItem"
                title: L10n.texts.autoLaunch
                subtitle: L10n.texts.autoLaunchDesc
                value: settings.autoLaunch
                onToggledTo: value => settings.autoLaunch = value
            }
            SwitchRow {
                objectName: "silentLaunchItem"
                title: L10n.texts.silentLaunch
                subtitle: L10n.texts.silentLaunchDesc
                value: settings.silentLaunch
                onToggledTo: value => settings.silentLaunch = value
            }
            SwitchRow {
                objectName: "autoRunItem"
                title: L10n.texts.autoRun
                subtitle: L10n.texts.autoRunDesc
                value: settings.autoRun
                onToggledTo: value => settings.autoRun = value
            }
            SwitchRow {
                objectName: "animateTabItem"
                title: L10n.texts.tabAnimation
                subtitle: L10n.texts.tabAnimationDesc
                value: settings.isAnimateToPage
                onToggledTo: value => settings.isAnimateToPage = value
            }
            SwitchRow {
                objectName: "openLogsItem"
                title: L10n.texts.logcat
                subtitle: L10n.texts.logcatDesc
                value: settings.openLogs
                onToggledTo: value => settings.openLogs = value
            }
            SwitchRow {
                objectName: "closeConnectionsItem"
                title: L10n.texts.autoCloseConnections
                subtitle: L10n.texts.autoCloseConnectionsDesc
                value: settings.closeConnections
                onToggledTo: value => settings.closeConnections = value
            }
            SwitchRow {
                objectName: "usageItem"
                title: L10n.texts.onlyStatisticsProxy
                subtitle: L10n.texts.onlyStatisticsProxyDesc
                value: settings.onlyStatisticsProxy
                onToggledTo: value => settings.onlyStatisticsProxy = value
            }
            SwitchRow {
                objectName: "autoCheckUpdateItem"
                title: L10n.texts.autoCheckUpdate
                subtitle: L10n.texts.autoCheckUpdateDesc
                value: settings.autoCheckUpdate
                onToggledTo: value => settings.autoCheckUpdate = value
            }
        }
    }
}
