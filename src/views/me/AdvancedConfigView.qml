import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.L10n
import Vantrel.Widgets
import Vantrel.Me

// The ways into the network, on-demand, DNS, added rules and script pages.
BaseScaffold {
    id: page
    objectName: "advancedConfigView"
    title: L10n.texts.advancedConfig

    MeRowsModel { id: rowsModel }

    Flickable {
        id: list
        anchors.fill: parent
        contentHeight: column.implicitHeight + 20
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: CommonScrollBar {}
        Column {
            id: column
            width: list.width
            spacing: 1
            Repeater {
                model: rowsModel.advancedConfigRows
                ToolsRow {
                    required property string modelData
                    width: column.width
                    rowId: modelData
                    rows: rowsModel
                }
            }
        }
    }
}
