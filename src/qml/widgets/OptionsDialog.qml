import QtQuick
import QtQuick.Controls
import Vantrel.Widgets

// Picks one of `options` from a radio list; a tap on a row closes the
// dialog with that option. The row of the current value is scrolled into
// view when the dialog opens.
CommonDialog {
    id: dialog
    property var options: []
    // The current choice; undefined (or none of the options) checks no row.
    property var value: undefined
    property var textBuilder: function(option) { return String(option) }
    property Item currentRow: null
    signal chosen(var value)

    function choose(option) {
        dialog.chosen(option)
        dialog.finish(option)
    }

    leftPadding: 8
    rightPadding: 8
    topPadding: 16
    bottomPadding: 16
    // Until the user scrolls, the current row is kept in view while the
    // content is still being laid out.
    property bool userScrolled: false
    function revealCurrent() {
        if (currentRow && dialog.opened && !userScrolled) reveal(currentRow)
    }
    onOpened: revealCurrent()
    Connections {
        target: dialog.scrollView.contentItem
        function onHeightChanged() { dialog.revealCurrent() }
        function onContentHeightChanged() { dialog.revealCurrent() }
        function onMovementStarted() { dialog.userScrolled = true }
    }

    RadioGroup {
        width: parent.width
        groupValue: dialog.value
        Column {
            width: parent.width
            Repeater {
                model: dialog.options
                ListItem {
                    id: optionRow
                    required property var modelData
                    required property int index
                    objectName: "option" + index
                    width: parent.width
                    title: dialog.textBuilder(modelData)
                    leftPadding: 12
                    rightPadding: 16
                    horizontalTitleGap: 8
                    minVerticalPadding: 12
                    delegate: RadioDelegate {
                        value: optionRow.modelData
                        onTapped: dialog.choose(optionRow.modelData)
                    }
                    Component.onCompleted: if (modelData === dialog.value) dialog.currentRow = optionRow
                }
            }
        }
    }
}
