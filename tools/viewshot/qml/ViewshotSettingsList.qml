import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Widgets

// Settings rows of every delegate kind, and card rows in every position.
Item {
    id: shot
    Rectangle { anchors.fill: parent; color: Scheme.surface }
    Component { id: emptyPage; Item {} }

    RowLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 24

        ColumnLayout {
            Layout.preferredWidth: 480
            Layout.alignment: Qt.AlignTop
            spacing: 0
            ListSection {
                Layout.fillWidth: true
                title: "General"
                isFirst: true
                ListItem {
                    width: parent.width
                    leading: MaterialIcon { name: "lan"; color: Scheme.onSurfaceVariant }
                    title: "Mixed port"
                    subtitle: "7890"
                    delegate: InputDelegate { title: "Mixed port"; value: "7890" }
                }
                ListItem {
                    width: parent.width
                    leading: MaterialIcon { name: "alt_route"; color: Scheme.onSurfaceVariant }
                    title: "Mode"
                    subtitle: "Rule"
                    delegate: OptionsDelegate { title: "Mode"; options: ["Rule", "Global", "Direct"]; value: "Rule" }
                }
                ListItem {
                    width: parent.width
                    leading: MaterialIcon { name: "dns"; color: Scheme.onSurfaceVariant }
                    title: "Name servers"
                    subtitle: "Edited as a list"
                    trailing: MaterialIcon { name: "chevron_right"; color: Scheme.onSurfaceVariant }
                    delegate: OpenDelegate { page: emptyPage }
                }
                ListItem {
                    width: parent.width
                    leading: MaterialIcon { name: "wifi"; color: Scheme.onSurfaceVariant }
                    title: "Allow LAN"
                    subtitle: "Other devices may connect"
                    delegate: SwitchDelegate { value: true }
                }
                ListItem {
                    width: parent.width
                    leading: MaterialIcon { name: "info"; color: Scheme.onSurfaceVariant }
                    title: "About <b>Vantrel</b>"
                }
            }
            ListSection {
                Layout.fillWidth: true
                title: "Log level"
                RadioGroup {
                    width: parent.width
                    groupValue: "info"
                    Column {
                        width: parent.width
                        ListItem { width: parent.width; title: "Debug"; delegate: RadioDelegate { value: "debug" } }
                        ListItem { width: parent.width; title: "Info"; delegate: RadioDelegate { value: "info" } }
                        ListItem { width: parent.width; title: "Silent"; delegate: RadioDelegate { value: "silent" } }
                    }
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 0
            ListSection {
                Layout.fillWidth: true
                title: "Cards · start, middle, end"
                isFirst: true
                cards: true
                DecorationListItem { width: parent.width; title: "First"; subtitle: "start" }
                DecorationListItem { width: parent.width; title: "Second"; subtitle: "middle"; isSelected: true }
                DecorationListItem { width: parent.width; title: "Third"; subtitle: "end" }
            }
            ListSection {
                Layout.fillWidth: true
                title: "A single card"
                cards: true
                DecorationListItem {
                    width: parent.width
                    title: "Only row"
                    subtitle: "startAndEnd"
                    trailing: MaterialIcon { name: "chevron_right"; color: Scheme.onSurfaceVariant }
                }
            }
            ListSection {
                Layout.fillWidth: true
                title: "With a warning"
                cards: true
                DecorationListItem { width: parent.width; title: "Ordinary row" }
                DecorationListItem { width: parent.width; title: "Warning row"; subtitle: "no divider"; isWarning: true }
                DecorationListItem { width: parent.width; title: "Last row" }
            }
            ListHeader {
                Layout.fillWidth: true
                title: "Header with actions"
                subtitle: "A subtitle in the outline colour"
                actions: [ ToolButton { contentItem: MaterialIcon { name: "add"; color: Scheme.onSurfaceVariant } } ]
            }
        }
    }
}
