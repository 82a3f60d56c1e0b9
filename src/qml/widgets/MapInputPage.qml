import QtQuick
import Vantrel.Widgets

// Edits key and value pairs with unique keys; closes with the pairs in order
// ([{"key", "value"}, …]).
InputPage {
    isMap: true
}
