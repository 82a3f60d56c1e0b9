import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.L10n
import Vantrel.Widgets
import Vantrel.About

// Developer mode's switch and the test and maintenance actions.
BaseScaffold {
    id: page
    objectName: "developerView"
    title: L10n.texts.developerMode
    readonly property alias model: developer

    DeveloperModel { id: developer }

    component CardRow: CommonCard {
        id: card
        property alias title: item.title
        property alias delegate: item.delegate
        property alias rowName: item.objectName
        signal tapped()
        width: parent ? parent.width : 0
        implicitHeight: item.implicitHeight
        type: "filled"
        pressable: false
        ListItem {
            id: item
            width: parent.width
            onTapped: card.tapped()
        }
    }

    Flickable {
        id: list
        anchors.fill: parent
        contentHeight: column.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: CommonScrollBar {}

        ColumnLayout {
            id: column
            y: 8
            width: list.width
            spacing: 0

            FilledCardSection {
                Layout.fillWidth: true
                CardRow {
                    rowName: "developerModeRow"
                    title: L10n.texts.developerMode
                    delegate: SwitchDelegate {
                        value: developer.developerMode
                        onChanged: value => developer.developerMode = value
                    }
                }
            }

            Item { implicitHeight: 16 }

            FilledCardSection {
                objectName: "optionsSection"
                Layout.fillWidth: true
                title: L10n.texts.options
                CardRow {
                    rowName: "messageTestRow"
                    title: L10n.texts.messageTest
                    onTapped: developer.messageTest()
                }
                CardRow {
                    rowName: "logsTestRow"
                    title: L10n.texts.logsTest
                    onTapped: developer.logsTest()
                }
                CardRow {
                    rowName: "crashTestRow"
                    visible: developer.crashTestEnabled
                    title: L10n.texts.crashTest
                    onTapped: developer.crashTest()
                }
                CardRow {
                    rowName: "clearDataRow"
                    title: L10n.texts.clearData
                    onTapped: developer.clearData()
                }
                CardRow {
                    rowName: "pruneCacheRow"
                    title: L10n.texts.pruneCache
                    onTapped: developer.pruneCache()
                }
            }
        }
    }
}
