#pragma once

#include <optional>
#include <vector>

#include <QFont>
#include <QString>

namespace vantrel {

struct TextRun {
    QString text;
    bool emoji = false;
    bool operator==(const TextRun&) const = default;
};

// The text cut into runs of emoji (with their joiners, variation selectors,
// skin tones and flag pairs) and runs of everything else, in order.
std::vector<TextRun> splitEmoji(const QString& text);

// Whether the text holds an emoji run.
bool hasEmoji(const QString& text);

// The text's first emoji sequence and what follows it, when the text starts
// with one; nothing otherwise.
struct LeadingEmoji {
    QString emoji;
    QString rest;
    bool operator==(const LeadingEmoji&) const = default;
};
std::optional<LeadingEmoji> leadingEmoji(const QString& text);

// Styled text (Qt Quick's light markup, laid out without a document of its
// own) of `text` with each emoji as an inline image `emojiHeight` high, its
// top on the line's top (see emoji_images.h). Every run is escaped, so markup
// in the text shows as written.
QString emojiStyledText(const QString& text, double emojiHeight);

// The text as it fits in `maxLines` lines of `width` in `font`, wrapped as
// text wraps it, its last line cut with "…". Qt's own eliding would measure
// the emoji through the colour face.
// Emoji are measured as the images `emojiStyledText` makes for `font`.
QString elideToLines(const QString& text, const QFont& font, double width, int maxLines);

}  // namespace vantrel
