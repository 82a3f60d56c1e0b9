import QtQuick
import Vantrel.Widgets

// Text whose emoji are drawn in the emoji face and the rest in the given
// font. The text is escaped piece by piece, so markup in it shows as written.
Text {
    id: emojiText
    property string plainText
    text: Theme.emojiRichText(plainText)
    textFormat: Text.RichText
    clip: true
}
