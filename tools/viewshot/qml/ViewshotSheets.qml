import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Widgets
import Vantrel.Pages

// A side sheet open over the home page: with header actions, or a navigator
// of its own at its second level (back first, no close). With `floating`
// (in a narrow window) a bottom sheet whose content has scrolled under its
// floating header.
Navigator {
    id: navigator
    property bool nested: false
    property bool floating: false
    home: Component { HomePage {} }

    component SettingsBody: ColumnLayout {
        x: 16
        y: 8
        width: parent ? parent.width - 32 : 0
        spacing: 4
        Repeater {
            model: ["Sort by delay", "Show unavailable proxies", "Test on open"]
            RowLayout {
                required property string modelData
                required property int index
                Layout.fillWidth: true
                Label {
                    Layout.fillWidth: true
                    text: parent.modelData
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: Theme.bodyLarge
                    color: Scheme.onSurface
                }
                Switch { checked: parent.index !== 1 }
            }
        }
    }
    Component {
        id: settings
        AdaptiveSheetScaffold {
            title: "Proxy settings"
            actions: [
                ToolButton { contentItem: MaterialIcon { name: "refresh"; color: Scheme.onSurfaceVariant } },
                ToolButton { contentItem: MaterialIcon { name: "tune"; color: Scheme.onSurfaceVariant } }
            ]
            SettingsBody {}
        }
    }
    Component {
        id: providers
        AdaptiveSheetScaffold {
            title: "Provider details"
            actions: [ ToolButton { contentItem: MaterialIcon { name: "sync"; color: Scheme.onSurfaceVariant } } ]
            SettingsBody {}
        }
    }
    Component {
        id: nestedSheet
        Navigator {
            id: inner
            home: Component {
                AdaptiveSheetScaffold { title: "Providers" }
            }
            Component.onCompleted: Qt.callLater(() => BaseNavigator.push(inner.currentItem.page, providers))
        }
    }

    Component {
        id: scrolledSheet
        AdaptiveSheetScaffold {
            title: "Connections"
            floatingHeader: true
            implicitHeight: 480
            scrollTarget: rows
            ListView {
                id: rows
                anchors.fill: parent
                topMargin: 68
                model: 30
                delegate: Rectangle {
                    required property int index
                    width: ListView.view.width
                    height: 44
                    color: index % 2 ? Scheme.secondaryContainer : Scheme.tertiaryContainer
                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        x: 16
                        text: "Connection " + (parent.index + 1)
                        color: Scheme.onSurface
                    }
                }
                Component.onCompleted: Qt.callLater(() => rows.contentY = rows.originY + 100)
            }
        }
    }

    Component.onCompleted: Qt.callLater(() => {
        if (navigator.floating) BaseNavigator.showSheet(navigator.currentItem.page, scrolledSheet)
        else BaseNavigator.showModalSideSheet(navigator.currentItem.page, navigator.nested ? nestedSheet : settings)
    })
}
