import QtQuick
import QtQuick.Controls
import Vantrel.Widgets

// A sheet that slides in from the right edge of its navigator (300 ms in,
// 200 ms out, standard decelerate) over a darkened page, blurred unless
// `blur` is off; a tap beside it closes it with no result. At most
// `maxWidth` wide; narrower content sits flush with the right edge.
Item {
    id: sheet
    property Component content
    property var properties: ({})
    property real maxWidth: 360
    property color backgroundColor: Scheme.surface
    // The page under the sheet, which the blur draws from: never an item
    // that holds the sheet itself.
    property Item backdrop: null
    property bool blur: true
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
        if (leave.running || state === "leaving") return
        sheet.result = value
        state = "leaving"
        leave.start()
    }

    NumberAnimation on progress {
        id: enter
        from: 0; to: 1; duration: 300
        easing.type: Easing.BezierSpline; easing.bezierCurve: Curves.standardDecelerate
    }
    NumberAnimation {
        id: leave
        target: sheet; property: "progress"; to: 0; duration: 200
        easing.type: Easing.BezierSpline; easing.bezierCurve: Curves.standardDecelerate
        onFinished: { sheet.closed(sheet.result); sheet.destroy() }
    }

    // By URL: the blur's effects module loads with the first sheet that
    // blurs, not with every page that may open one.
    Loader {
        anchors.fill: parent
        active: sheet.blur && sheet.backdrop !== null
        source: active ? "qrc:/Vantrel/Widgets/BackdropBlur.qml" : ""
        opacity: Curves.easeAt(sheet.progress)
        onLoaded: {
            item.objectName = "sheetBlur"
            item.sigma = 5
            item.underlay = Qt.binding(() => Scheme.surface)
            item.source = Qt.binding(() => sheet.backdrop)
        }
    }
    Rectangle {
        objectName: "sheetBarrier"
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 138 / 255 * Curves.easeAt(sheet.progress))
        MouseArea { anchors.fill: parent; onClicked: sheet.onBarrierTap ? sheet.onBarrierTap() : sheet.close(undefined) }
    }
    Rectangle {
        id: panel
        objectName: "sheetPanel"
        width: Math.min(sheet.maxWidth, Math.max(loader.implicitWidth, loader.item ? loader.item.implicitWidth : 0) || sheet.maxWidth)
        height: parent.height
        x: parent.width - width * sheet.progress
        color: sheet.backgroundColor
        clip: true
        MouseArea { anchors.fill: parent }  // taps on the panel stay there
        SheetProvider {
            id: provider
            anchors.fill: parent
            type: "sideSheet"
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
