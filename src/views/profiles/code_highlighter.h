#pragma once

#include <vector>

#include <QSyntaxHighlighter>
#include <QTextBlockUserData>
#include <QTextCharFormat>


namespace vantrel {

// Colours of YAML, JavaScript and JSON, one line at a time. Hand-written
// scanners rather than regular expressions: a 5 MB profile is highlighted
// line by line as it is laid out, and must not stall the editor.
class CodeHighlighter : public QSyntaxHighlighter {
    Q_OBJECT

public:
    enum class Kind { yaml, javaScript, json };

    CodeHighlighter(QTextDocument* document, Kind kind, bool dark);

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

    // Colours only the lines from `first` to `last` (0-based, a small margin
    // around them included) and, as the view moves, the lines it comes to. A
    // coloured line costs far more to lay out and to draw (a node a colour),
    // and a 5 MB text has 50,000 lines of which a screen shows 40. Until
    // called, every line is coloured.
    void showLines(int first, int last);

    static constexpr int kLineMargin = 10;

    // How many lines were coloured (tokenised and given formats) so far.
    int colouredLines() const { return m_colouredLines; }

protected:
    void highlightBlock(const QString& text) override;

private:
    QTextCharFormat format(const QString& role) const;

    bool shown(int line) const { return !m_lazy || (line >= m_first && line <= m_last); }

    // Marks a line whose colours are current.
    class Coloured : public QTextBlockUserData {};

    Kind m_kind;
    int m_colouredLines = 0;
    bool m_lazy = false;
    int m_first = 0, m_last = -1;
    QTextCharFormat m_key, m_string, m_number, m_literal, m_comment, m_keyword, m_punct;
};

}  // namespace vantrel
