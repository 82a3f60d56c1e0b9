import QtQuick
import QtQuick.Controls
import Vantrel.L10n
import Vantrel.Widgets

// One connection or request: where it goes, when it began, its process and
// traffic, and its chain as chips that add a keyword. A tap opens its
// details as they are at that moment.
Item {
    id: item
    required property int index
    required property string trackerId
    required property string desc
    required property string sourceText
    required property var chains
    // Gives the details of a shown row (`details(row)`).
    property var viewModel: null
    property string detailTitle
    // The connections page closes the row's connection from its end.
    property bool closable: false
    signal keyword(string name)
    signal closeRequested()

    implicitHeight: column.implicitHeight + 8

    function openDetails() {
        BaseNavigator.showExtend(item, detailSheet, { title: item.detailTitle, details: item.viewModel.details(item.index) })
    }

    Component {
        id: detailSheet
        AdaptiveSheetScaffold {
            id: sheet
            property var details: ({})
            TrackerInfoDetailView {
                anchors.fill: parent
                details: sheet.details
            }
        }
    }

    MouseArea {
        objectName: "trackerInfoTap"
        anchors.fill: parent
        onClicked: item.openDetails()
    }

    Column {
        id: column
        x: 16
        y: 4
        width: item.width - 32
        Label {
            objectName: "trackerDesc"
            width: parent.width
            text: item.desc
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: Theme.bodyLarge
            color: Scheme.onSurface
        }
        Item { width: 1; height: 6 }
        Label {
            objectName: "trackerSource"
            width: parent.width
            text: item.sourceText
            textFormat: Text.PlainText
            maximumLineCount: 1
            elide: Text.ElideRight
            font: Theme.bodyMedium
            color: Scheme.onSurfaceVariant
        }
        Item { width: 1; height: 8 }
        Item {
            width: parent.width
            height: Theme.lineHeight("bodySmall") + 20
            ListView {
                objectName: "chainList"
                anchors { left: parent.left; right: closeButton.visible ? closeButton.left : parent.right
                          rightMargin: closeButton.visible ? 8 : 0; top: parent.top; bottom: parent.bottom }
                orientation: ListView.Horizontal
                spacing: 6
                clip: true
                interactive: contentWidth > width
                model: item.chains
                delegate: CommonChip {
                    required property string modelData
                    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                    label: modelData
                    onPressed: item.keyword(modelData)
                }
            }
            ToolButton {
                id: closeButton
                objectName: "closeConnectionButton"
                visible: item.closable
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                padding: 0
                width: 32
                height: 32
                contentItem: MaterialIcon { name: "block"; size: 20; color: Scheme.onSurfaceVariant }
                onClicked: item.closeRequested()
            }
        }
    }
}
