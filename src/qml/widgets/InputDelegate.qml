import QtQml
import Vantrel.Widgets

// A row that edits one text in an InputDialog.
Delegate {
    kind: "input"
    property string title
    property string value
    property string suffixText
    // text → error text, or "" / undefined when valid.
    property var validator: null
    // The default that Reset puts back; undefined for none.
    property var resetValue: undefined
    // Only with a text the dialog gave (Submit or Reset). A dismissed or
    // cancelled dialog sends nothing, so a receiver never stores "" by mistake.
    signal changed(string text)
}
