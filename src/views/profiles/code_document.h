#pragma once

#include <algorithm>
#include <optional>
#include <vector>

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vantrel {

class CodeHighlighter;

// A place in a text: a line (0-based) and a column in it (UTF-16 units).
struct TextPos {
    int line = 0;
    int column = 0;
    bool operator==(const TextPos&) const = default;
    bool operator<(const TextPos& o) const { return line != o.line ? line < o.line : column < o.column; }
    bool operator>(const TextPos& o) const { return o < *this; }
    bool operator<=(const TextPos& o) const { return !(o < *this); }
    bool operator>=(const TextPos& o) const { return !(*this < o); }
};

// A cursor and the other end of its selection (equal when nothing is selected).
struct TextSelection {
    TextPos anchor;
    TextPos cursor;
    bool operator==(const TextSelection&) const = default;
    bool empty() const { return anchor == cursor; }
    TextPos start() const { return std::min(anchor, cursor); }
    TextPos end() const { return std::max(anchor, cursor); }
};

// A found piece of one line.
struct LineMatch {
    int line = 0;
    int column = 0;
    int length = 0;
    bool operator==(const LineMatch&) const = default;
};

// The code editor's text as a list of lines, with its undo history and the
// find matches to mark. A 5 MB text is split once into lines; nothing here
// lays text out, so an edit costs what the edited lines cost.
class CodeDocument : public QObject {
    Q_OBJECT
    QML_ANONYMOUS

public:
    // How an edit joins the undo step before it: typing and deleting
    // character by character merge into one step while they run on.
    enum class EditKind { other, typing, deleteBackward, deleteForward };

    explicit CodeDocument(QObject* parent = nullptr);
    ~CodeDocument() override;

    // Splits on "\n", "\r\n", "\r" and the paragraph separator: the text
    // reads back with "\n" only.
    static std::vector<QString> splitLines(const QString& text);

    int lineCount() const { return int(m_lines.size()); }
    const QString& line(int index) const { return m_lines[std::size_t(index)]; }
    const std::vector<QString>& lines() const { return m_lines; }
    // The number of characters, a line break counting one.
    int length() const { return m_length; }
    QString text() const;
    QString textIn(TextPos from, TextPos to) const;
    // The longest line's length, in characters.
    int longestLine() const { return m_longestLine; }

    TextPos clamp(TextPos pos) const;
    TextPos endPos() const { return {lineCount() - 1, int(m_lines.back().size())}; }
    // Offsets into the text as one string.
    int offsetOf(TextPos pos) const;
    TextPos posAt(int offset) const;

    // The text as opened: no undo step, and the history cleared.
    void setText(const QString& text);
    // Replaces [from, to) with `text` as an undoable edit; gives where the
    // inserted text ends. `before` is the selection the undo brings back (a
    // copy: the view's own selection moves with the edit).
    TextPos replace(TextPos from, TextPos to, const QString& text, EditKind kind, TextSelection before);
    // The whole text replaced as one undoable step.
    void replaceAll(const QString& text);

    // Edits between these make one undo step.
    void beginStep();
    void endStep();
    // The next edit starts a new undo step (the cursor moved away).
    void closeStep() { m_stepOpen = false; }
    // Where the cursor ends up after the last edit of the current step.
    void setStepSelectionAfter(const TextSelection& after);

    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }
    void undo();
    void redo();
    void clearHistory();

    // Matches of a pattern, line by line, in order; none for an empty or
    // invalid pattern.
    std::vector<LineMatch> find(const QString& pattern, bool caseSensitive, bool regex) const;
    // The matches the view marks, and which one is current (-1: none).
    void setMarks(std::vector<LineMatch> marks, int current);
    const std::vector<LineMatch>& marks() const { return m_marks; }
    int currentMark() const { return m_currentMark; }

    // The highlighter that colours this text (a child, installed by itself).
    CodeHighlighter* highlighter() const { return m_highlighter; }
    void setHighlighter(CodeHighlighter* highlighter);

signals:
    // [from, removedEnd) became [from, insertedEnd): the lines from
    // `from.line` to `removedEnd.line` were replaced by those up to `insertedEnd.line`.
    void contentsChanged(vantrel::TextPos from, vantrel::TextPos removedEnd, vantrel::TextPos insertedEnd);
    void undoChanged();
    // After an undo or a redo: the selection to show.
    void selectionRestored(vantrel::TextSelection selection);
    void marksChanged();
    void highlighterChanged();

private:
    struct Edit {
        TextPos from;
        QString removed;
        QString inserted;
    };
    struct Step {
        std::vector<Edit> edits;
        TextSelection before, after;
        EditKind kind = EditKind::other;
    };

    TextPos apply(TextPos from, TextPos to, const QString& text);
    TextPos endOf(TextPos from, const QString& text) const;
    void record(Step step);
    void refreshLongest();
    void notifyUndo(bool couldUndo, bool couldRedo);

    std::vector<QString> m_lines{QString()};
    int m_length = 0;
    int m_longestLine = 0;
    // Where each line starts, valid for the first `m_startsValid` lines.
    mutable std::vector<int> m_starts;
    mutable int m_startsValid = 0;

    std::vector<Step> m_undo, m_redo;
    bool m_stepOpen = false;
    int m_stepDepth = 0;
    std::optional<Step> m_compound;
    bool m_replaying = false;

    std::vector<LineMatch> m_marks;
    int m_currentMark = -1;
    CodeHighlighter* m_highlighter = nullptr;
};

}  // namespace vantrel
