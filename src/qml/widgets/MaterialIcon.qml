import QtQuick
import Vantrel.Widgets

// One glyph of the Material icon font, by its name ("arrow_back").
Text {
    property string name
    property real size: 24
    text: name
    // The font built into the app (loaded once, shared by every icon); the
    // system's copy of it otherwise.
    FontLoader { id: iconFont; source: "qrc:/Vantrel/fonts/MaterialIcons-Regular.ttf" }
    font.family: iconFont.status === FontLoader.Ready ? iconFont.name : "Material Icons"
    font.pixelSize: size
    textFormat: Text.PlainText
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    width: size
    height: size
}
