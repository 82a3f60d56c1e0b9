#pragma once

#include <vector>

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

// Rich text of `text` with its emoji runs in `emojiFamily`. Every run is
// escaped, so markup in the text shows as written.
QString emojiRichText(const QString& text, const QString& emojiFamily);

}  // namespace vantrel
