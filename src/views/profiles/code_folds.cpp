/*
 * Finds blocks by indentation and keeps the folded ones in a map from head line to last line. The
 * head stays shown; the lines after it up to the end are hidden. Converting between lines and rows
 * walks the folds in order and sums their hidden lines, which relies on folds not overlapping.
 */
#include "views/profiles/code_folds.h"

#include <iterator>

namespace vantrel {

namespace {

// The indentation of a line, or -1 for a blank one; a tab counts as one.
int indentOf(const QString& line) {
    int i = 0;
    while (i < line.size() && (line[i] == QLatin1Char(' ') || line[i] == QLatin1Char('\t'))) ++i;
    return i == line.size() ? -1 : i;
}

}  // namespace

bool CodeFolds::opensBlock(const std::vector<QString>& lines, int line) {
    const int size = int(lines.size());
    if (line < 0 || line >= size) return false;
    const int indent = indentOf(lines[std::size_t(line)]);
    if (indent < 0) return false;
    for (int next = line + 1; next < size; ++next) {
        const int deeper = indentOf(lines[std::size_t(next)]);
        if (deeper >= 0) return deeper > indent;
    }
    return false;
}

// Blank lines within a block belong to it, trailing ones do not: for "a:", "  b", "", "  c", "",
// "d" the block at 0 ends at 3.
int CodeFolds::blockEnd(const std::vector<QString>& lines, int line) {
    if (!opensBlock(lines, line)) return -1;
    const int indent = indentOf(lines[std::size_t(line)]);
    int end = line;
    for (int next = line + 1; next < int(lines.size()); ++next) {
        const int deeper = indentOf(lines[std::size_t(next)]);
        if (deeper < 0) continue;
        if (deeper <= indent) break;
        end = next;
    }
    return end;
}

void CodeFolds::fold(int line, int end) {
    if (end <= line) return;
    // Folds that start inside the new one are dropped, which keeps the map free of nesting.
    m_folds.erase(m_folds.upper_bound(line), m_folds.upper_bound(end));
    m_folds[line] = end;
}

bool CodeFolds::reveal(int line) {
    bool changed = false;
    // Folds are not nested, so at most one hides a line; loop for safety.
    for (auto it = m_folds.lower_bound(line); it != m_folds.begin();) {
        // Steps back to the last fold starting before the line, so a head line does not open its
        // own fold.
        --it;
        if (it->first < line && line <= it->second) {
            it = m_folds.erase(it);
            changed = true;
        } else {
            break;
        }
    }
    return changed;
}

// Folds the edit touches are dropped, unless it stays within the head line. For (3, 3, 5), a fold
// 10 to 14 moves to 12 to 16 and one from 1 to 4 goes.
void CodeFolds::follow(int from, int removedEnd, int insertedEnd) {
    const int delta = insertedEnd - removedEnd;
    std::map<int, int> moved;
    for (const auto& [start, end] : m_folds) {
        if (end < from) moved.emplace(start, end);
        else if (start > removedEnd) moved.emplace(start + delta, end + delta);
        else if (start == from && removedEnd == from && insertedEnd == from) moved.emplace(start, end);
    }
    m_folds = std::move(moved);
}

int CodeFolds::hiddenLines() const {
    int hidden = 0;
    for (const auto& [start, end] : m_folds) hidden += end - start;
    return hidden;
}

int CodeFolds::rowOf(int line) const {
    int hidden = 0;
    for (const auto& [start, end] : m_folds) {
        if (start >= line) break;
        if (line <= end) return start - hidden;
        hidden += end - start;
    }
    return line - hidden;
}

int CodeFolds::lineAt(int row) const {
    int line = row;
    for (const auto& [start, end] : m_folds) {
        // Compares with the line as moved so far: with the folds 2 to 5 and 8 to 9, row 6 becomes
        // 9, then 10.
        if (start >= line) break;
        line += end - start;
    }
    return line;
}

int CodeFolds::nextShown(int line) const {
    const auto it = m_folds.find(line);
    return it == m_folds.end() ? line + 1 : it->second + 1;
}

}  // namespace vantrel
