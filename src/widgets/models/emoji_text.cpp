#include "widgets/models/emoji_text.h"

#include <QList>

namespace vantrel {

namespace {

bool isPictograph(char32_t c) {
    return (c >= 0x1F000 && c <= 0x1FAFF)    // pictographs, emoticons, transport, flags' letters, skin tones
           || (c >= 0x2600 && c <= 0x27BF)   // symbols and dingbats
           || (c >= 0x2300 && c <= 0x23FF)   // technical: watch, hourglass …
           || (c >= 0x2B00 && c <= 0x2BFF)   // arrows, stars, squares
           || c == 0x00A9 || c == 0x00AE || c == 0x203C || c == 0x2049 || c == 0x2122 || c == 0x2139 ||
           c == 0x3030 || c == 0x303D || c == 0x3297 || c == 0x3299;
}

// Parts of an emoji sequence that never stand alone.
bool isJoiner(char32_t c) {
    return c == 0x200D                       // zero width joiner
           || c == 0xFE0F || c == 0xFE0E     // variation selectors
           || c == 0x20E3                    // keycap
           || (c >= 0xE0020 && c <= 0xE007F);  // tags of subdivision flags
}

}  // namespace

std::vector<TextRun> splitEmoji(const QString& text) {
    std::vector<TextRun> runs;
    const auto append = [&runs](const QString& piece, bool emoji) {
        if (piece.isEmpty()) return;
        if (!runs.empty() && runs.back().emoji == emoji) runs.back().text += piece;
        else runs.push_back({piece, emoji});
    };
    const QList<uint> codes = text.toUcs4();
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const char32_t c = codes[i];
        const QString piece = QString::fromUcs4(&c, 1);
        if (isPictograph(c)) {
            append(piece, true);
        } else if (isJoiner(c) && !runs.empty() && runs.back().emoji) {
            append(piece, true);
        } else if (c >= U'0' && c <= U'9' && i + 2 < codes.size() && codes[i + 1] == 0xFE0F && codes[i + 2] == 0x20E3) {
            append(piece, true);  // keycap digit
        } else {
            append(piece, false);
        }
    }
    return runs;
}

QString emojiRichText(const QString& text, const QString& emojiFamily) {
    QString out;
    for (const TextRun& run : splitEmoji(text)) {
        const QString escaped = run.text.toHtmlEscaped();
        if (run.emoji)
            out += QStringLiteral("<span style=\"font-family:'%1'\">%2</span>").arg(emojiFamily.toHtmlEscaped(), escaped);
        else
            out += escaped;
    }
    return out;
}

}  // namespace vantrel
