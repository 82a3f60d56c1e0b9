#pragma once

#include <map>
#include <vector>

#include <QColor>
#include <QObject>
#include <QTextLayout>

#include "views/profiles/code_document.h"

namespace vantrel {

// Colours of YAML, JavaScript and JSON, one line at a time. Hand-written
// scanners rather than regular expressions: the lines in view are coloured
// as they are drawn, and a keystroke must not wait for them.
class CodeHighlighter : public QObject {
    Q_OBJECT

public:
    enum class Kind { yaml, javaScript, json };

    // Colours `document`, as its child.
    CodeHighlighter(CodeDocument* document, Kind kind, bool dark);
    ~CodeHighlighter() override;

    // The token kinds of one line, for tests: (start, length, role) with
    // roles "key", "string", "number", "literal", "comment", "keyword", "punct".
    struct Token {
        int start;
        int length;
        QString role;
        bool operator==(const Token&) const = default;
    };
    static std::vector<Token> tokens(Kind kind, const QString& line, bool inBlockComment, bool* endsInBlockComment = nullptr);
    // Whether a line ends inside a block comment, without its tokens: what a
    // line out of view passes on to the next.
    static bool endsInComment(Kind kind, const QString& line, bool inBlockComment);

    // Colours the lines from `first` to `last` (0-based) and a small margin
    // around them, and forgets the colours of the lines outside: a 5 MB text
    // has 50,000 lines of which a screen shows 40.
    void showLines(int first, int last);

    static constexpr int kLineMargin = 10;

    // A line's colours as text-layout formats, coloured now unless current.
    QList<QTextLayout::FormatRange> formats(int line);
    // Whether a line's colours are known and current.
    bool coloured(int line) const;
    // Whether a line starts inside a script's block comment.
    bool startsInComment(int line);

    // How many lines were coloured (tokenised and given formats) so far.
    int colouredLines() const { return m_colouredLines; }

private:
    struct Coloured {
        QString text;
        bool inComment = false;
        QList<QTextLayout::FormatRange> formats;
    };
    QTextCharFormat format(const QString& role) const;
    const Coloured& colour(int line);

    CodeDocument* m_document;
    Kind m_kind;
    int m_colouredLines = 0;
    int m_first = 0, m_last = -1;
    // The colours of the lines around the view, with the text and the
    // comment state they were made from: a line that changed is coloured anew.
    std::map<int, Coloured> m_coloured;
    // Whether each line ends inside a block comment, known for the first `m_statesValid` lines.
    std::vector<char> m_endsInComment;
    int m_statesValid = 0;
    QTextCharFormat m_key, m_string, m_number, m_literal, m_comment, m_keyword, m_punct;
};

}  // namespace vantrel
