import QtQml
import Vantrel.Widgets

// A row that opens `page`: in the mobile layout the row grows into it,
// otherwise it is pushed as a full page.
Delegate {
    kind: "open"
    property Component page
    property var pageProperties: ({})
    // Undefined: the sheet's default.
    property var maxWidth: undefined
    property bool blur: true
    // The value the page was closed with; a page closed with none sends nothing.
    signal changed(var result)
}
