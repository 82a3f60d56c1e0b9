import QtQuick
import Vantrel.Widgets

// Edits a list of texts; closes with the edited list.
InputPage {
    isMap: false
}
