/*
 * Separates emoji from other text, and builds on that to make styled text and to shorten text to a
 * number of lines. `splitEmoji` sorts code points into alternating runs, and `emojiSequences` cuts
 * an emoji run into single pictures. `elideToLines` lays out a copy in which one letter stands for
 * each picture, then maps the cut back to the original text. Positions count UTF-16 units, as
 * QString does.
 */
#include "widgets/models/emoji_text.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QList>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include "widgets/models/emoji_images.h"

namespace vantrel {

namespace {

// Plain digits are left out although keycaps begin with one; `splitEmoji` finds those by looking
// ahead.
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
        // Joining equal neighbours makes the runs alternate, so an emoji at the start of the text
        // is in the first run.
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
            // Only the digit is added here. The two code points after it are joiners and follow
            // through the branch above, now that an emoji run is open.
            append(piece, true);  // keycap digit
        } else {
            // A joiner with no emoji before it also ends here, as ordinary text.
            append(piece, false);
        }
    }
    return runs;
}

bool hasEmoji(const QString& text) {
    for (const TextRun& run : splitEmoji(text))
        if (run.emoji) return true;
    return false;
}

namespace {

// Each emoji sequence of an emoji run (a run can hold several flags in a row).
QStringList emojiSequences(const QString& run) {
    QStringList sequences;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, run);
    qsizetype start = 0;
    // The finder returns -1 after the last boundary, which ends the loop. Two flags of four units
    // each give boundaries 4 and 8, hence two sequences.
    for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary()) {
        sequences << run.mid(start, end - start);
        start = end;
    }
    return sequences;
}

}  // namespace

std::optional<LeadingEmoji> leadingEmoji(const QString& text) {
    const std::vector<TextRun> runs = splitEmoji(text);
    if (runs.empty() || !runs.front().emoji) return std::nullopt;
    // Only the first sequence is taken, so further emoji in the same run stay in `rest`.
    const QString first = emojiSequences(runs.front().text).value(0);
    return LeadingEmoji{first, text.mid(first.size())};
}

QString emojiStyledText(const QString& text, double emojiHeight) {
    QString out;
    for (const TextRun& run : splitEmoji(text)) {
        if (!run.emoji) {
            out += run.text.toHtmlEscaped();
            continue;
        }
        for (const QString& sequence : emojiSequences(run.text)) out += emojiImageTag(sequence, emojiHeight);
    }
    return out;
}

QString elideToLines(const QString& text, const QFont& font, double width, int maxLines) {
    // With no width or no lines to fit into, the text comes back uncut.
    if (width <= 0 || maxLines <= 0 || text.isEmpty()) return text;
    // Each emoji is laid out as one letter spaced out to its image's width, so
    // the colour face is not consulted; `origin` maps the laid-out text back.
    const QFontMetricsF metrics(font);
    const QChar stand = QLatin1Char('M');
    // Rounded as `emojiPicture` rounds it, so the widths measured here match those of the images.
    const double emojiHeight = std::max(1.0, std::round(metrics.ascent()));
    const std::vector<TextRun> runs = splitEmoji(text);
    // Most names fit on their first line: measured as one run, they need no layout.
    const bool breaks = std::any_of(text.begin(), text.end(), [](QChar c) {
        // A forced break starts a new line however short the text is, so the total advance would
        // say nothing about the number of lines.
        return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
    });
    if (!breaks) {
        double advance = 0;
        for (const TextRun& run : runs) {
            if (!run.emoji) {
                advance += metrics.horizontalAdvance(run.text);
                continue;
            }
            for (const QString& sequence : emojiSequences(run.text)) advance += std::round(emojiWidth(sequence, emojiHeight));
        }
        // At width 100 an advance of 99 returns here, while 99.5 goes on to the layout.
        if (advance + 1 <= width) return text;  // a pixel spare for kerning across the runs
    }
    QString laidOut;
    std::vector<qsizetype> origin;
    QList<QTextLayout::FormatRange> formats;
    qsizetype position = 0;
    for (const TextRun& run : runs) {
        if (!run.emoji) {
            // `origin` has one entry per laid-out character. "a", a flag of four units and "b" are
            // laid out as "aMb", with origins 0, 1, 5 and the end, 6.
            for (qsizetype i = 0; i < run.text.size(); ++i) origin.push_back(position + i);
            laidOut += run.text;
            position += run.text.size();
            continue;
        }
        for (const QString& sequence : emojiSequences(run.text)) {
            QTextLayout::FormatRange range;
            range.start = int(laidOut.size());
            range.length = 1;
            QFont spaced = font;
            // Letter spacing is added to the letter's own advance: for an image 20 wide and an "M"
            // of 14 it is 6. It turns negative when the image is narrower than the letter.
            spaced.setLetterSpacing(QFont::AbsoluteSpacing,
                                    std::round(emojiWidth(sequence, emojiHeight)) - metrics.horizontalAdvance(stand));
            range.format.setFont(spaced);
            formats << range;
            origin.push_back(position);
            laidOut += stand;
            position += sequence.size();
        }
    }
    origin.push_back(text.size());

    QTextLayout layout(laidOut, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setFormats(formats);
    layout.beginLayout();
    int lines = 0;
    int lastStart = 0;
    int lastEnd = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lastStart = line.textStart();
        lastEnd = line.textStart() + line.textLength();
        // Stops after the last line allowed, leaving `lastStart` and `lastEnd` on that line.
        if (++lines == maxLines) break;
    }
    layout.endLayout();
    // The lines took in all of the laid-out text, so nothing has to be cut.
    if (lastEnd >= laidOut.size()) return text;
    const qsizetype start = origin[size_t(lastStart)];
    // Earlier lines stay as written. The last one is elided together with everything after it,
    // because its own text alone might fit the width and get no "…".
    return text.left(start) + metrics.elidedText(text.mid(start), Qt::ElideRight, width);
}

}  // namespace vantrel
