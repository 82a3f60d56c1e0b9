import QtQuick
import Vantrel.Widgets

// Text whose emoji are drawn as images of the emoji face and the rest in the
// given font. The text is escaped piece by piece, so markup in it shows as
// written.
// Text without emoji stays plain.
Text {
    id: emojiText
    property string plainText
    readonly property bool hasEmoji: Theme.hasEmoji(plainText)
    text: hasEmoji ? Theme.emojiStyledText(plainText, font) : plainText
    textFormat: hasEmoji ? Text.StyledText : Text.PlainText
    clip: true
}
