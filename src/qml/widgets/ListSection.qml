import QtQuick
import QtQuick.Layouts
import Vantrel.Widgets

// A titled section of a settings list: the header (only when there are rows)
// and the rows, separated by thin dividers unless `separated` is off; with
// `isFirst` the header's top padding is 8. With `cards` the rows are card
// rows told their place, so the section's first and last round their corners.
// Not a layout: pages read its height as soon as it is made. Not a Column
// either, which skips children that have no width yet, and so would stay 0
// high inside a layout that sizes it from that height.
Item {
    id: section
    property string title
    property bool isFirst: false
    property bool separated: true
    property bool cards: false
    default property alias rows: holder.data
    implicitHeight: (header.visible ? header.height : 0) + box.height

    // The rows the column places: it skips hidden and empty ones.
    readonly property var laidOutRows: {
        const shown = []
        for (let i = 0; i < holder.children.length; ++i) {
            const row = holder.children[i]
            if (row.visible && row.width > 0 && row.height > 0) shown.push(row)
        }
        return shown
    }

    function placeRows() {
        if (!section.cards) return
        const shown = []
        for (let i = 0; i < holder.children.length; ++i)
            if (holder.children[i].visible && "position" in holder.children[i]) shown.push(holder.children[i])
        for (let i = 0; i < shown.length; ++i) shown[i].position = ListGeometry.itemPosition(i, shown.length)
    }

    ListHeader {
        id: header
        visible: section.title !== "" && holder.children.length > 0
        width: section.width
        title: section.title
        topPadding: section.isFirst ? Theme.ap(8) : Theme.mAp(24)
    }
    Item {
        id: box
        // Rows take the section's width; theirs must not feed back into it.
        x: section.cards ? 16 : 0
        y: header.visible ? header.height : 0
        width: section.width - 2 * x
        height: holder.height

        Column {
            id: holder
            width: parent.width
            spacing: section.separated && !section.cards ? 1 : 0
            onChildrenChanged: section.placeRows()
        }
        // A hairline in each 1-px gap between the rows the column lays out.
        Repeater {
            model: section.separated && !section.cards ? Math.max(0, section.laidOutRows.length - 1) : 0
            Rectangle {
                required property int index
                objectName: "sectionDivider"
                readonly property Item below: section.laidOutRows[index + 1] ?? null
                visible: below !== null
                width: holder.width
                height: 1
                y: below ? below.y - 1 : 0
                color: Scheme.outlineVariant
            }
        }
    }
    onCardsChanged: placeRows()
    Component.onCompleted: placeRows()
}
