import QtQuick
import Vantrel.Widgets

// One glyph of the Material icon font, by its name ("arrow_back").
Text {
    property string name
    property real size: 24
    // Rows that size their icons by the text scale recognise it by this.
    readonly property bool materialIcon: true
    text: name
    // Readable in both themes where the user of the icon gives no colour
    // (a Text is black by default).
    color: Scheme.onSurfaceVariant
    // The face is built into the app and loaded once by Theme.
    font.family: Theme.iconFamily
    font.pixelSize: size
    textFormat: Text.PlainText
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    width: size
    height: size
}
