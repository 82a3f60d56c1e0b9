import QtQuick
import Vantrel.Widgets

// One glyph of the Material icon font, by its name ("arrow_back").
Text {
    property string name
    property real size: 24
    text: name
    // The face is built into the app and loaded once by Theme.
    font.family: Theme.iconFamily
    font.pixelSize: size
    textFormat: Text.PlainText
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    width: size
    height: size
}
