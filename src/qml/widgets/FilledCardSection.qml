import QtQuick
import QtQuick.Layouts
import Vantrel.Widgets

// The card-style section (generateSectionV2): the header (only when there
// are rows), then the rows as filled cards 2 apart in one block of radius
// 18, each card rounded 4 where it meets its neighbours. The rows are
// CommonCards; the section sets their corners by their place.
ColumnLayout {
    id: section
    property string title
    default property alias rows: holder.data
    spacing: 0

    // The cards shown, in order: a card that shows or hides re-rounds its neighbours.
    readonly property var shownRows: {
        const shown = []
        for (let i = 0; i < holder.children.length; ++i)
            if (holder.children[i].visible && holder.children[i].isWarning !== undefined) shown.push(holder.children[i])
        return shown
    }
    onShownRowsChanged: placeRows()

    function placeRows() {
        const shown = section.shownRows
        for (let i = 0; i < shown.length; ++i) {
            shown[i].type = "filled"
            shown[i].topRadius = i === 0 ? 18 : 4
            shown[i].bottomRadius = i === shown.length - 1 ? 18 : 4
        }
    }

    ListHeader {
        visible: section.title !== "" && holder.children.length > 0
        Layout.fillWidth: true
        title: section.title
    }
    Column {
        id: holder
        objectName: "cardSectionRows"
        Layout.fillWidth: true
        Layout.preferredWidth: 0
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        spacing: 2
    }
}
