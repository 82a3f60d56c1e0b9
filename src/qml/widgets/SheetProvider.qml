import QtQuick
import Vantrel.Widgets

// Tells sheet content how it is shown ("page", "bottomSheet", "sideSheet")
// and, for nested sheets, how to close their inner page.
Item {
    readonly property string scopeKind: "sheet"
    property string type: "page"
    property var pop: null
    // 68 under a bottom sheet's floating header, 10 otherwise.
    readonly property real sheetTopPadding: type === "bottomSheet" ? 68 : 10
}
