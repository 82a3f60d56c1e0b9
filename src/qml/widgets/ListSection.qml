import QtQuick
import QtQuick.Layouts
import Vantrel.Widgets

// A titled section of a settings list: the header (only when there are rows)
// and the rows, separated by thin dividers unless `separated` is off; with
// `isFirst` the header's top padding is 8.
ColumnLayout {
    id: section
    property string title
    property bool isFirst: false
    property bool separated: true
    default property alias rows: holder.data
    spacing: 0

    ListHeader {
        visible: section.title !== "" && holder.children.length > 0
        Layout.fillWidth: true
        title: section.title
        topPadding: section.isFirst ? 8 : 24
    }
    Column {
        id: holder
        Layout.fillWidth: true
        spacing: section.separated ? 1 : 0
    }
}
