import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.L10n
import Vantrel.Widgets
import Vantrel.Me

// The ways into the basic configuration, backup and restore, hot keys and
// the advanced configuration, and the loopback tool.
BaseScaffold {
    id: page
    objectName: "advancedToolsView"
    title: L10n.texts.advancedTools

    MeRowsModel { id: rowsModel }
    AdvancedToolsModel { id: advanced }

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
            Repeater {
                model: rowsModel.advancedToolsRows
                ToolsRow {
                    required property string modelData
                    width: column.width
                    rowId: modelData
                    rows: rowsModel
                    onTapped: if (rowId === "loopback") advanced.startLoopback()
                }
            }
        }
    }
}
