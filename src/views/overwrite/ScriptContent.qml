import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.L10n
import Vantrel.Widgets
import Vantrel.Overwrite

// The script mode: one row per stored script, the profile's marked; the
// chosen one tapped again clears the choice.
ListView {
    id: list
    objectName: "scriptContent"
    property var pageModel: null
    model: pageModel ? pageModel.scripts : null
    boundsBehavior: Flickable.DragOverBounds
    clip: true
    spacing: 4
    ScrollBar.vertical: CommonScrollBar {}
    property bool userScrolled: false
    onMovementStarted: userScrolled = true

    // The page's mode choice, above the script list.
    property Component modeHeader: null
    header: Column {
        width: list.width
        // The mode cards are laid out after the list placed its rows: keep
        // the header in view until the user scrolls.
        onHeightChanged: if (!list.userScrolled) list.positionViewAtBeginning()
        Loader { width: parent.width; sourceComponent: list.modeHeader }
        Item { width: 1; height: 24 }
        InfoHeader { width: parent.width; info: ({ label: L10n.texts.overrideScript }) }
        Item { width: 1; height: 8 }
    }
    delegate: Item {
        id: row
        required property string scriptId
        required property string label
        required property bool selected
        width: list.width
        height: card.implicitHeight
        CommonCard {
            id: card
            objectName: "script_" + row.scriptId
            x: 16
            width: parent.width - 32
            type: "filled"
            implicitHeight: 48
            onPressed: list.pageModel.chooseScript(row.scriptId)
            RowLayout {
                anchors { fill: parent; leftMargin: 8; rightMargin: 16 }
                spacing: 8
                RadioButton {
                    padding: 0
                    checked: row.selected
                    onClicked: list.pageModel.chooseScript(row.scriptId)
                }
                Label {
                    Layout.fillWidth: true
                    text: row.label
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: Theme.bodyLarge
                    color: Scheme.onSurface
                }
            }
        }
    }
    footer: Item {
        width: list.width
        height: link.implicitHeight + 8
        CommonCard {
            id: link
            objectName: "configureScripts"
            anchors { left: parent.left; right: parent.right; leftMargin: 16; rightMargin: 16; top: parent.top; topMargin: 4 }
            implicitHeight: linkRow.implicitHeight + 32
            // By URL: the scripts page's module builds on this one.
            onPressed: BaseNavigator.push(link, ComponentCache.of("qrc:/Vantrel/Settings/ScriptsView.qml"))
            RowLayout {
                id: linkRow
                anchors { fill: parent; margins: 16 }
                Label {
                    Layout.fillWidth: true
                    text: L10n.texts.goToConfigureScript
                    font: Theme.bodyLarge
                    color: Scheme.onSurface
                }
                MaterialIcon { name: "arrow_forward"; size: 18; color: Scheme.onSurfaceVariant }
            }
        }
    }
}
