#pragma once

#include <map>
#include <vector>

#include <QString>

namespace vantrel {

// The folded blocks of a text and what they do to its rows: a folded line
// stays in view and the lines of its block after it leave. A block is the
// run of lines indented deeper than the line that opens it (trailing blank
// lines stay outside), which serves YAML, JavaScript and JSON alike.
class CodeFolds {
public:
    // The last line of the block `line` opens, or -1 when it opens none.
    static int blockEnd(const std::vector<QString>& lines, int line);
    // Whether `line` opens a block: the next non-blank line is deeper.
    static bool opensBlock(const std::vector<QString>& lines, int line);

    bool empty() const { return m_folds.empty(); }
    bool isFolded(int line) const { return m_folds.count(line) > 0; }
    // Folds the block from `line` to `end`; folds inside it are let go.
    void fold(int line, int end);
    void unfold(int line) { m_folds.erase(line); }
    void clear() { m_folds.clear(); }
    // Unfolds whatever hides `line`; true when something was unfolded.
    bool reveal(int line);
    // Lines [from, removedEnd] became [from, insertedEnd]: folds after the
    // change move with it; a fold the change touched is let go, unless only
    // its own first line changed in place.
    void follow(int from, int removedEnd, int insertedEnd);

    int hiddenLines() const;
    // The row a line is drawn in (a hidden line: its fold's row).
    int rowOf(int line) const;
    int lineAt(int row) const;
    // The next line in view after `line`.
    int nextShown(int line) const;

private:
    // First line of each fold to its last hidden line.
    std::map<int, int> m_folds;
};

}  // namespace vantrel
