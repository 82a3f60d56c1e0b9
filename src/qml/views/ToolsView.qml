import QtQuick
import Vantrel.L10n
import Vantrel.Widgets

// Stands in for the page until its view is built; until then it holds the
// one way to the logs page, "View logs", which the tools page takes over.
CommonScaffold {
    title: L10n.texts.lookupKey("tools")

    Column {
        anchors { left: parent.left; right: parent.right; top: parent.top }
        ListItem {
            objectName: "viewLogsEntry"
            width: parent.width
            leading: MaterialIcon { name: "adb"; color: Scheme.onSurfaceVariant }
            title: L10n.texts.mwViewLogs
            delegate: OpenDelegate { page: Qt.createComponent("qrc:/Vantrel/Logs/LogsView.qml") }
        }
    }
}
