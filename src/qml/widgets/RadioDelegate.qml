import QtQml
import Vantrel.Widgets

// A row led by a radio button for `value`, checked when it equals the value
// of the RadioGroup around the row.
Delegate {
    kind: "radio"
    property var value
    signal tapped()
}
