import QtQuick
import QtQuick.Layouts
import Vantrel.Widgets

// A titled section of a settings list: the header (only when there are rows)
// and the rows, separated by thin dividers unless `separated` is off; with
// `isFirst` the header's top padding is 8. With `cards` the rows are card
// rows told their place, so the section's first and last round their corners.
ColumnLayout {
    id: section
    property string title
    property bool isFirst: false
    property bool separated: true
    property bool cards: false
    default property alias rows: holder.data
    spacing: 0

    function placeRows() {
        if (!section.cards) return
        const shown = []
        for (let i = 0; i < holder.children.length; ++i)
            if (holder.children[i].visible && "position" in holder.children[i]) shown.push(holder.children[i])
        for (let i = 0; i < shown.length; ++i) shown[i].position = ListGeometry.itemPosition(i, shown.length)
    }

    ListHeader {
        visible: section.title !== "" && holder.children.length > 0
        Layout.fillWidth: true
        title: section.title
        topPadding: section.isFirst ? Theme.ap(8) : Theme.mAp(24)
    }
    Column {
        id: holder
        Layout.fillWidth: true
        // Rows take the section's width; theirs must not feed back into it.
        Layout.preferredWidth: 0
        Layout.leftMargin: section.cards ? 16 : 0
        Layout.rightMargin: section.cards ? 16 : 0
        spacing: section.separated && !section.cards ? 1 : 0
        onChildrenChanged: section.placeRows()
    }
    onCardsChanged: placeRows()
    Component.onCompleted: placeRows()
}
