#pragma once

#include <vector>

#include <QSyntaxHighlighter>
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

protected:
    void highlightBlock(const QString& text) override;

private:
    QTextCharFormat format(const QString& role) const;

    Kind m_kind;
    QTextCharFormat m_key, m_string, m_number, m_literal, m_comment, m_keyword, m_punct;
};

}  // namespace vantrel
