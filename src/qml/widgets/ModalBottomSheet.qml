import QtQuick
import QtQuick.Controls
import Vantrel.Widgets

// The mobile layout's sheet: it rises from the bottom edge over a darkened
// page; a tap above it closes it with no result.
Item {
    id: sheet
    property Component content
    property var properties: ({})
    property color backgroundColor: Scheme.surfaceContainerLow
    property bool isScrollControlled: false
    property real progress: 0
    property var result
    // When set, a tap beside the sheet asks it instead of closing (an editor with unsaved changes).
    property var onBarrierTap: null
    // When set, back asks it instead of closing (pages of the sheet's own, an editor's question).
    property var onBack: null
    readonly property Item contentItem: loader.item
    signal closed(var result)

    anchors.fill: parent
    z: 100

    function close(value) {
        if (leave.running) return
        sheet.result = value
        leave.start()
    }

    NumberAnimation on progress { from: 0; to: 1; duration: 250; easing.type: Easing.OutCubic }
    NumberAnimation {
        id: leave
        target: sheet; property: "progress"; to: 0; duration: 200; easing.type: Easing.InCubic
        onFinished: { sheet.closed(sheet.result); sheet.destroy() }
    }

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.54 * sheet.progress)
        MouseArea { anchors.fill: parent; onClicked: sheet.onBarrierTap ? sheet.onBarrierTap() : sheet.close(undefined) }
    }
    Item {
        id: panel
        objectName: "sheetPanel"
        width: parent.width
        height: Math.min(loader.item ? loader.item.implicitHeight : 0,
                         sheet.isScrollControlled ? parent.height : parent.height * 9 / 16)
        y: parent.height - height * sheet.progress
        clip: true
        // Rounded at the top only: the bottom edge is the window's.
        RoundedBox {
            anchors.fill: parent
            color: sheet.backgroundColor
            topLeftRadius: 28
            topRightRadius: 28
        }
        MouseArea { anchors.fill: parent }
        SheetProvider {
            anchors.fill: parent
            type: "bottomSheet"
            pop: value => sheet.close(value)
            Loader {
                id: loader
                anchors.fill: parent
                sourceComponent: sheet.content
                onLoaded: { for (const key in sheet.properties) item[key] = sheet.properties[key] }
            }
        }
    }
}
