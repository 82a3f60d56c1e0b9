/*
 * Holds a text as lines without their breaks and records edits for undo. Edits go through
 * replace(), which cleans up breaks, has apply() splice the lines and emit contentsChanged(), and
 * then merges the edit into the last step or records a new one. undo() and redo() replay recorded
 * edits through apply() directly, so they make no new steps. Calls between beginStep() and
 * endStep() form one step. setText() bypasses all this and drops the history. Offsets count one
 * unit for each break.
 */
#include "views/profiles/code_document.h"

#include <algorithm>

#include <QRegularExpression>

#include "views/profiles/code_highlighter.h"

namespace vantrel {

namespace {

bool hasForeignBreaks(const QString& text) {
    return text.contains(QLatin1Char('\r')) || text.contains(QChar::ParagraphSeparator);
}

}  // namespace

CodeDocument::CodeDocument(QObject* parent) : QObject(parent) {}

CodeDocument::~CodeDocument() {
    // The highlighter goes first, while the text it reads is whole.
    blockSignals(true);
    delete m_highlighter;
}

// A text with n breaks gives n + 1 lines, so one that ends in a break has an empty last line, and
// an empty text gives one empty line. A carriage return followed by a line feed is one break.
std::vector<QString> CodeDocument::splitLines(const QString& text) {
    std::vector<QString> lines;
    const QChar* data = text.constData();
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = data[i].unicode();
        if (c != u'\n' && c != u'\r' && c != QChar::ParagraphSeparator) continue;
        lines.emplace_back(data + start, i - start);
        if (c == u'\r' && i + 1 < n && data[i + 1] == QLatin1Char('\n')) ++i;
        start = i + 1;
    }
    lines.emplace_back(data + start, n - start);
    return lines;
}

QString CodeDocument::text() const {
    QString out;
    out.reserve(m_length);
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (i) out += QLatin1Char('\n');
        out += m_lines[i];
    }
    return out;
}

QString CodeDocument::textIn(TextPos from, TextPos to) const {
    from = clamp(from);
    to = clamp(to);
    if (to < from) std::swap(from, to);
    if (from.line == to.line) return line(from.line).mid(from.column, to.column - from.column);
    QString out = line(from.line).mid(from.column);
    for (int i = from.line + 1; i < to.line; ++i) {
        out += QLatin1Char('\n');
        out += line(i);
    }
    out += QLatin1Char('\n');
    out += line(to.line).left(to.column);
    return out;
}

TextPos CodeDocument::clamp(TextPos pos) const {
    // The line is settled first, because the column's limit depends on it. There must be at least
    // one line, or the upper bound would be below 0.
    pos.line = std::clamp(pos.line, 0, lineCount() - 1);
    pos.column = std::clamp(pos.column, 0, int(line(pos.line).size()));
    return pos;
}

int CodeDocument::offsetOf(TextPos pos) const {
    pos = clamp(pos);
    m_starts.resize(m_lines.size());
    if (m_startsValid == 0 && !m_starts.empty()) {
        m_starts[0] = 0;
        m_startsValid = 1;
    }
    for (int i = m_startsValid; i <= pos.line; ++i) m_starts[std::size_t(i)] = m_starts[std::size_t(i - 1)] + int(line(i - 1).size()) + 1;
    m_startsValid = std::max(m_startsValid, pos.line + 1);
    return m_starts[std::size_t(pos.line)] + pos.column;
}

TextPos CodeDocument::posAt(int offset) const {
    offsetOf(endPos());  // every line's start known
    offset = std::clamp(offset, 0, m_length);
    const auto it = std::upper_bound(m_starts.begin(), m_starts.end(), offset);
    const int line = int(it - m_starts.begin()) - 1;
    return clamp({line, offset - m_starts[std::size_t(line)]});
}

TextPos CodeDocument::endOf(TextPos from, const QString& text) const {
    const qsizetype lastBreak = text.lastIndexOf(QLatin1Char('\n'));
    if (lastBreak < 0) return {from.line, from.column + int(text.size())};
    return {from.line + int(text.count(QLatin1Char('\n'))), int(text.size() - lastBreak - 1)};
}

// Does the edit without recording it. Both positions must lie in the text with from not after to;
// replace() clamps and orders them, and a replay uses positions recorded that way.
TextPos CodeDocument::apply(TextPos from, TextPos to, const QString& text) {
    std::vector<QString> pieces = splitLines(text);
    int removedLength = 0;
    if (from.line == to.line) {
        removedLength = to.column - from.column;
    } else {
        removedLength = int(line(from.line).size()) - from.column + 1 + to.column;
        for (int i = from.line + 1; i < to.line; ++i) removedLength += int(line(i).size()) + 1;
    }
    int insertedLength = int(pieces.size()) - 1;
    for (const QString& p : pieces) insertedLength += int(p.size());

    const QString head = line(from.line).left(from.column);
    const QString tail = line(to.line).mid(to.column);
    // Worked out before head and tail are joined on, since the end must not count the tail; a
    // single piece starts at from.column, the last of several at 0.
    const TextPos end{from.line + int(pieces.size()) - 1,
                      (pieces.size() == 1 ? from.column : 0) + int(pieces.back().size())};
    pieces.front().prepend(head);
    pieces.back().append(tail);

    // The replaced lines take the first pieces; the rest are inserted or the
    // surplus lines erased, so a one-line edit moves no other line.
    const std::size_t first = std::size_t(from.line);
    const std::size_t replaced = std::size_t(to.line - from.line + 1);
    const std::size_t common = std::min(replaced, pieces.size());
    for (std::size_t i = 0; i < common; ++i) m_lines[first + i] = std::move(pieces[i]);
    if (pieces.size() > replaced)
        m_lines.insert(m_lines.begin() + std::ptrdiff_t(first + common), std::make_move_iterator(pieces.begin() + std::ptrdiff_t(common)),
                       std::make_move_iterator(pieces.end()));
    else if (replaced > pieces.size())
        m_lines.erase(m_lines.begin() + std::ptrdiff_t(first + common), m_lines.begin() + std::ptrdiff_t(first + replaced));

    m_length += insertedLength - removedLength;
    // The start of from.line still holds, as nothing before it moved; the starts after it are
    // worked out again when asked for.
    m_startsValid = std::min(m_startsValid, from.line + 1);
    refreshLongest();
    // Sent when lines, length and cache are up to date, so listeners can read the new text. from
    // and to are positions in the old text, end in the new.
    emit contentsChanged(from, to, end);
    return end;
}

void CodeDocument::refreshLongest() {
    int longest = 0;
    for (const QString& l : m_lines) longest = std::max(longest, int(l.size()));
    m_longestLine = longest;
}

void CodeDocument::setText(const QString& text) {
    const TextPos oldEnd = endPos();
    m_lines = splitLines(text);
    m_length = 0;
    for (const QString& l : m_lines) m_length += int(l.size()) + 1;
    m_length -= 1;
    m_startsValid = 0;
    refreshLongest();
    emit contentsChanged({0, 0}, oldEnd, endPos());
    clearHistory();
}

TextPos CodeDocument::replace(TextPos from, TextPos to, const QString& text, EditKind kind, TextSelection before) {
    from = clamp(from);
    to = clamp(to);
    if (to < from) std::swap(from, to);
    QString inserted = text;
    if (hasForeignBreaks(text)) {
        const std::vector<QString> pieces = splitLines(text);
        inserted = QStringList(pieces.begin(), pieces.end()).join(QLatin1Char('\n'));
    }
    if (from == to && inserted.isEmpty()) return from;
    // The removed text has to be read before apply() overwrites it.
    Edit edit{from, textIn(from, to), inserted};
    const TextPos end = apply(from, to, inserted);
    if (m_replaying) return end;

    const bool couldUndo = canUndo(), couldRedo = canRedo();
    if (m_compound) {
        // The first edit's selection is where an undo of the whole group goes back to.
        if (m_compound->edits.empty()) m_compound->before = before;
        m_compound->edits.push_back(std::move(edit));
        m_compound->after = {end, end};
        return end;
    }
    // A step takes more edits only while it is open and of the same kind. An open step also means
    // m_redo is empty, because undo() closes it, so merging has nothing to clear.
    Step* last = m_stepOpen && !m_undo.empty() && m_undo.back().kind == kind && kind != EditKind::other ? &m_undo.back() : nullptr;
    Edit* prior = last && last->edits.size() == 1 ? &last->edits.front() : nullptr;
    bool merged = false;
    if (prior) {
        switch (kind) {
            case EditKind::typing:
                // A line break ends a run of typing.
                if (edit.removed.isEmpty() && endOf(prior->from, prior->inserted) == from && !inserted.contains(QLatin1Char('\n'))) {
                    // Typing a at column 0 and b at column 1 becomes one edit that inserts ab at
                    // column 0.
                    prior->inserted += inserted;
                    merged = true;
                }
                break;
            case EditKind::deleteBackward:
                if (edit.inserted.isEmpty() && to == prior->from && prior->inserted.isEmpty()) {
                    // Deleting backwards moves the edit's start: c taken from columns 2 to 3, then
                    // b from 1 to 2, is kept as bc removed at column 1.
                    prior->from = from;
                    prior->removed.prepend(edit.removed);
                    merged = true;
                }
                break;
            case EditKind::deleteForward:
                if (edit.inserted.isEmpty() && from == prior->from && prior->inserted.isEmpty()) {
                    prior->removed += edit.removed;
                    merged = true;
                }
                break;
            case EditKind::other: break;
        }
    }
    if (merged) {
        last->after = {end, end};
    } else {
        record(Step{{std::move(edit)}, before, {end, end}, kind});
        // A typed line break is a step of its own, and the typing after it starts another.
        m_stepOpen = kind != EditKind::other && !(kind == EditKind::typing && inserted.contains(QLatin1Char('\n')));
    }
    notifyUndo(couldUndo, couldRedo);
    return end;
}

void CodeDocument::record(Step step) {
    m_undo.push_back(std::move(step));
    // The undone steps hold positions in a text that this edit has changed.
    m_redo.clear();
}

void CodeDocument::replaceAll(const QString& text) {
    closeStep();
    replace({0, 0}, endPos(), text, EditKind::other, {});
}

void CodeDocument::beginStep() {
    if (m_stepDepth++ == 0) m_compound = Step{};
}

void CodeDocument::endStep() {
    // Only the outermost end records the group, and an end without a begin is ignored.
    if (m_stepDepth == 0 || --m_stepDepth > 0) return;
    std::optional<Step> step = std::move(m_compound);
    m_compound.reset();
    m_stepOpen = false;
    if (!step || step->edits.empty()) return;
    const bool couldUndo = canUndo(), couldRedo = canRedo();
    record(std::move(*step));
    notifyUndo(couldUndo, couldRedo);
}

void CodeDocument::setStepSelectionAfter(const TextSelection& after) {
    if (m_compound) m_compound->after = after;
    else if (!m_undo.empty()) m_undo.back().after = after;
}

void CodeDocument::undo() {
    if (m_undo.empty()) return;
    const bool couldUndo = canUndo(), couldRedo = canRedo();
    Step step = std::move(m_undo.back());
    m_undo.pop_back();
    m_stepOpen = false;
    m_replaying = true;
    // Last edit first, because each position was taken in the text its earlier edits had left. The
    // inserted text is found by its start and its computed end, and swapped for the removed text.
    for (auto it = step.edits.rbegin(); it != step.edits.rend(); ++it) apply(it->from, endOf(it->from, it->inserted), it->removed);
    m_replaying = false;
    const TextSelection restored = step.before;
    m_redo.push_back(std::move(step));
    notifyUndo(couldUndo, couldRedo);
    emit selectionRestored(restored);
}

void CodeDocument::redo() {
    if (m_redo.empty()) return;
    const bool couldUndo = canUndo(), couldRedo = canRedo();
    Step step = std::move(m_redo.back());
    m_redo.pop_back();
    m_stepOpen = false;
    m_replaying = true;
    for (const Edit& e : step.edits) apply(e.from, endOf(e.from, e.removed), e.inserted);
    m_replaying = false;
    const TextSelection restored = step.after;
    m_undo.push_back(std::move(step));
    notifyUndo(couldUndo, couldRedo);
    emit selectionRestored(restored);
}

void CodeDocument::clearHistory() {
    const bool couldUndo = canUndo(), couldRedo = canRedo();
    m_undo.clear();
    m_redo.clear();
    m_stepOpen = false;
    notifyUndo(couldUndo, couldRedo);
}

void CodeDocument::notifyUndo(bool couldUndo, bool couldRedo) {
    if (couldUndo != canUndo() || couldRedo != canRedo()) emit undoChanged();
}

std::vector<LineMatch> CodeDocument::find(const QString& pattern, bool caseSensitive, bool regex) const {
    std::vector<LineMatch> out;
    if (pattern.isEmpty()) return out;
    // Line by line: "^" and "$" hold at each line's ends, as an editor's search reads them.
    if (regex) {
        const QRegularExpression re(pattern, caseSensitive ? QRegularExpression::NoPatternOption
                                                           : QRegularExpression::CaseInsensitiveOption);
        if (!re.isValid()) return out;
        for (int i = 0; i < lineCount(); ++i) {
            if (line(i).isEmpty()) continue;
            auto it = re.globalMatch(line(i));
            while (it.hasNext()) {
                const auto m = it.next();
                // A pattern such as a* matches empty text as well, which would leave nothing to
                // mark.
                if (m.capturedLength() > 0) out.push_back({i, int(m.capturedStart()), int(m.capturedLength())});
            }
        }
        return out;
    }
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (int i = 0; i < lineCount(); ++i) {
        const QString& l = line(i);
        // Moves on by the whole pattern, so matches do not overlap: aa in aaaa is found at 0 and
        // 2.
        for (qsizetype from = 0; (from = l.indexOf(pattern, from, cs)) >= 0; from += pattern.size())
            out.push_back({i, int(from), int(pattern.size())});
    }
    return out;
}

void CodeDocument::setMarks(std::vector<LineMatch> marks, int current) {
    if (marks == m_marks && current == m_currentMark) return;
    m_marks = std::move(marks);
    m_currentMark = current;
    emit marksChanged();
}

void CodeDocument::setHighlighter(CodeHighlighter* highlighter) {
    if (m_highlighter == highlighter) return;
    // The document deletes the highlighter it holds at its own end.
    m_highlighter = highlighter;
    emit highlighterChanged();
}

}  // namespace vantrel
