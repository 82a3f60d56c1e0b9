import QtQml
import Vantrel.Widgets

// A row that picks one of `options` in an OptionsDialog.
Delegate {
    kind: "options"
    property string title
    property var options: []
    // The current choice; undefined for none.
    property var value: undefined
    property var textBuilder: function(option) { return String(option) }
    // Only with a choice: a dismissed dialog sends nothing.
    signal changed(var value)
}
