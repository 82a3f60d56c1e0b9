import QtQml
import Vantrel.Widgets

// A row with a trailing switch; a tap anywhere on the row flips it too.
Delegate {
    kind: "switch"
    property bool value: false
    signal changed(bool value)
}
