/*
 * Turns single lines of YAML, JavaScript or JSON into coloured ranges and keeps them for the lines
 * around the view. A line passes through colour(), which asks startsInComment() for the state it
 * begins in, runs the scanner of its kind and maps the token roles to formats. The result is
 * stored with the text and state it came from, so a later call can tell whether it still holds.
 * Comment states are worked out downwards from the top and kept in m_endsInComment; a document
 * change cuts them back to its first line. showLines() decides which stored lines stay.
 */
#include "views/profiles/code_highlighter.h"

#include <algorithm>

#include <QSet>
#include <QTextLayout>

namespace vantrel {

namespace {

using Token = CodeHighlighter::Token;

// Digits count as word characters, but scriptTokens tests for a number first, so a word there does
// not start with a digit.
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

// A quoted string from `i` (at the quote) to its closing quote or the line's end.
int stringEnd(const QString& s, int i) {
    const QChar quote = s[i];
    int j = i + 1;
    while (j < s.size()) {
        // The escaped character is stepped over with its backslash, so an escaped quote does not
        // close the string: in "a\"b" the scan goes from index 2 to 4 and the quote at 5 closes,
        // giving 6.
        if (s[j] == QLatin1Char('\\') && quote != QLatin1Char('\'')) {
            j += 2;
            continue;
        }
        if (s[j] == quote) {
            // YAML doubles a single quote to escape it.
            if (quote == QLatin1Char('\'') && j + 1 < s.size() && s[j + 1] == quote) {
                // In 'it''s' the pair at 3 and 4 is stepped over and the quote at 6 closes, giving
                // 7.
                j += 2;
                continue;
            }
            return j + 1;
        }
        ++j;
    }
    // An unclosed string takes the rest of the line. The size is returned rather than j, because a
    // backslash as the last character leaves j one past the end.
    return int(s.size());
}

// The whole word must parse: "-1.5" and "1e3" are numbers, "1.2.3" is not. Only the success flag
// matters, the value is dropped.
bool isNumber(QStringView word) {
    if (word.isEmpty()) return false;
    bool ok = false;
    (void)word.toDouble(&ok);
    if (ok) return true;
    if (word.startsWith(u"0x") || word.startsWith(u"0X")) {
        (void)word.mid(2).toLongLong(&ok, 16);
        return ok;
    }
    return false;
}

bool isYamlLiteral(QStringView word) {
    // Built once, on the first call, since every plain scalar that is not a number is looked up
    // here. The match is on the whole word and its exact case.
    static const QSet<QString> literals{QStringLiteral("true"),  QStringLiteral("false"), QStringLiteral("null"),
                                        QStringLiteral("True"),  QStringLiteral("False"), QStringLiteral("Null"),
                                        QStringLiteral("TRUE"),  QStringLiteral("FALSE"), QStringLiteral("NULL"),
                                        QStringLiteral("~"),     QStringLiteral("yes"),   QStringLiteral("no")};
    return literals.contains(word.toString());
}

// The plain scalar starting at `i`, up to " #" or, inside brackets, a flow delimiter.
int scalarEnd(const QString& s, int i, bool inFlow) {
    // In "a #b" the scan stops at index 2 and the trailing space is trimmed, giving 1; in "a#b"
    // the # follows no space and stays in the scalar.
    int j = i;
    while (j < s.size()) {
        const QChar c = s[j];
        if (inFlow && (c == QLatin1Char(',') || c == QLatin1Char(']') || c == QLatin1Char('}') ||
                       c == QLatin1Char('[') || c == QLatin1Char('{')))
            break;
        if (c == QLatin1Char('#') && j > i && s[j - 1].isSpace()) break;
        ++j;
    }
    while (j > i && s[j - 1].isSpace()) --j;
    return j;
}

// Reads a line without any state from the line above. Leading item dashes come first, then a
// possible block key, then the values, because each step starts where the one before left i.
std::vector<Token> yamlTokens(const QString& s) {
    std::vector<Token> out;
    int i = 0;
    const int n = int(s.size());
    while (i < n && s[i].isSpace()) ++i;
    if (i < n && s[i] == QLatin1Char('#')) {
        out.push_back({i, n - i, QStringLiteral("comment")});
        return out;
    }
    // "- " items, possibly nested.
    while (i < n && s[i] == QLatin1Char('-') && (i + 1 == n || s[i + 1] == QLatin1Char(' '))) {
        out.push_back({i, 1, QStringLiteral("punct")});
        // For a lone "-" at the line's end this leaves i at n + 1. The later i < n tests and mid()
        // then find nothing more to read.
        i += 2;
        while (i < n && s[i].isSpace()) ++i;
    }
    // A marker is not taken for an item above, because its first character is not followed by a
    // space. Nothing after it on the line gets a token.
    if (s.mid(i).startsWith(QLatin1String("---")) || s.mid(i).startsWith(QLatin1String("..."))) {
        out.push_back({i, 3, QStringLiteral("punct")});
        return out;
    }
    // A key: up to ": " or ":" at the end, outside quotes.
    {
        int j = i;
        if (j < n && (s[j] == QLatin1Char('"') || s[j] == QLatin1Char('\''))) j = stringEnd(s, j);
        while (j < n && !(s[j] == QLatin1Char(':') && (j + 1 == n || s[j + 1] == QLatin1Char(' '))) &&
               !(s[j] == QLatin1Char('#') && j > 0 && s[j - 1].isSpace()) && s[j] != QLatin1Char('{') &&
               s[j] != QLatin1Char('['))
            ++j;
        // Without j > i a line starting with a colon would yield a key of length 0. The colon
        // itself gets no token.
        if (j < n && s[j] == QLatin1Char(':') && j > i) {
            out.push_back({i, j - i, QStringLiteral("key")});
            i = j + 1;
        }
    }
    // Bracket depth within this line. It decides whether a comma separates items or belongs to the
    // text, and it does not drop below 0 on a closing bracket whose opener is on an earlier line.
    int depth = 0;
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('#') && (i == 0 || s[i - 1].isSpace())) {
            out.push_back({i, n - i, QStringLiteral("comment")});
            break;
        }
        if (c == QLatin1Char('[') || c == QLatin1Char('{')) ++depth;
        if ((c == QLatin1Char(']') || c == QLatin1Char('}')) && depth > 0) --depth;
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int end = stringEnd(s, i);
            out.push_back({i, end - i, QStringLiteral("string")});
            i = end;
            continue;
        }
        // The markers |, >, & and * count only where a value starts, since scalarEnd runs over
        // them: "a|b" stays one string. A comma outside brackets is text too, so "a, b" is one
        // scalar.
        if (c == QLatin1Char('[') || c == QLatin1Char(']') || c == QLatin1Char('{') || c == QLatin1Char('}') ||
            (c == QLatin1Char(',') && depth > 0) || c == QLatin1Char('|') || c == QLatin1Char('>') ||
            c == QLatin1Char('&') || c == QLatin1Char('*')) {
            out.push_back({i, 1, QStringLiteral("punct")});
            ++i;
            continue;
        }
        const int end = scalarEnd(s, i, depth > 0);
        // Makes sure the loop moves on even if no scalar was found at i.
        if (end <= i) {
            ++i;
            continue;
        }
        // A flow mapping's key: "name: value" inside braces.
        const QStringView word = QStringView(s).mid(i, end - i);
        const qsizetype colon = word.indexOf(u": ");
        // In "{name: value}" the scalar "name: value" starts at 1 and its colon is at 4, so the
        // key is (1, 4) and the scan goes on at 6 to read "value" by itself. A colon at 0 would
        // make an empty key and is passed over.
        if (colon > 0) {
            out.push_back({i, int(colon), QStringLiteral("key")});
            i += int(colon) + 1;
            continue;
        }
        if (isNumber(word)) out.push_back({i, end - i, QStringLiteral("number")});
        else if (isYamlLiteral(word)) out.push_back({i, end - i, QStringLiteral("literal")});
        else out.push_back({i, end - i, QStringLiteral("string")});
        i = end;
    }
    return out;
}

// Whether a script line ends inside a block comment: the scan of scriptTokens
// without its tokens, for the lines out of view. Words and numbers hold no
// quote and no slash, so skipping them one character at a time is the same.
bool endsInBlockComment(const QString& s, bool inComment) {
    // The order of the tests must stay that of scriptTokens. If one of the two changes alone, a
    // line could be coloured with a state that its neighbours above did not produce.
    const int n = int(s.size());
    int i = 0;
    if (inComment) {
        const qsizetype end = s.indexOf(QLatin1String("*/"));
        if (end < 0) return true;
        i = int(end) + 2;
    }
    while (i < n) {
        const QChar c = s[i];
        if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('/')) return false;
        if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
            const qsizetype end = s.indexOf(QLatin1String("*/"), i + 2);
            if (end < 0) return true;
            i = int(end) + 2;
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('`')) {
            // Comment marks inside a string are text and must not open a comment.
            i = stringEnd(s, i);
            continue;
        }
        ++i;
    }
    return false;
}

// With `json` set, comments, backtick strings and keywords are off, and a string before a colon
// becomes a key. `endsInComment` may be null when the caller does not need the state.
std::vector<Token> scriptTokens(const QString& s, bool json, bool inComment, bool* endsInComment) {
    static const QSet<QString> keywords{
        QStringLiteral("const"),  QStringLiteral("let"),    QStringLiteral("var"),    QStringLiteral("function"),
        QStringLiteral("return"), QStringLiteral("if"),     QStringLiteral("else"),   QStringLiteral("for"),
        QStringLiteral("while"),  QStringLiteral("do"),     QStringLiteral("break"),  QStringLiteral("continue"),
        QStringLiteral("new"),    QStringLiteral("class"),  QStringLiteral("extends"), QStringLiteral("switch"),
        QStringLiteral("case"),   QStringLiteral("default"), QStringLiteral("try"),   QStringLiteral("catch"),
        QStringLiteral("finally"), QStringLiteral("throw"), QStringLiteral("typeof"), QStringLiteral("instanceof"),
        QStringLiteral("in"),     QStringLiteral("of"),     QStringLiteral("async"),  QStringLiteral("await"),
        QStringLiteral("delete"), QStringLiteral("this"),   QStringLiteral("yield"),  QStringLiteral("import"),
        QStringLiteral("export"), QStringLiteral("from")};
    static const QSet<QString> literals{QStringLiteral("true"), QStringLiteral("false"), QStringLiteral("null"),
                                        QStringLiteral("undefined"), QStringLiteral("NaN"), QStringLiteral("Infinity")};
    std::vector<Token> out;
    const int n = int(s.size());
    int i = 0;
    if (inComment) {
        const qsizetype end = s.indexOf(QLatin1String("*/"));
        if (end < 0) {
            // A blank line within a comment gets no token, yet still passes the open state on.
            if (n > 0) out.push_back({0, n, QStringLiteral("comment")});
            if (endsInComment) *endsInComment = true;
            return out;
        }
        out.push_back({0, int(end) + 2, QStringLiteral("comment")});
        i = int(end) + 2;
    }
    if (endsInComment) *endsInComment = false;
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (!json && c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('/')) {
            out.push_back({i, n - i, QStringLiteral("comment")});
            break;
        }
        if (!json && c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
            const qsizetype end = s.indexOf(QLatin1String("*/"), i + 2);
            if (end < 0) {
                out.push_back({i, n - i, QStringLiteral("comment")});
                if (endsInComment) *endsInComment = true;
                break;
            }
            out.push_back({i, int(end) + 2 - i, QStringLiteral("comment")});
            i = int(end) + 2;
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'') || (!json && c == QLatin1Char('`'))) {
            const int end = stringEnd(s, i);
            // A JSON string followed by ":" is a key.
            int k = end;
            while (k < n && s[k].isSpace()) ++k;
            const bool key = json && k < n && s[k] == QLatin1Char(':');
            out.push_back({i, end - i, key ? QStringLiteral("key") : QStringLiteral("string")});
            i = end;
            continue;
        }
        // Letters and dots are swept in, which covers "0x1F" and "1.5e3". "1e-5" gives two tokens,
        // "1e" and "-5", that touch and share one colour.
        if (c.isDigit() || (c == QLatin1Char('-') && i + 1 < n && s[i + 1].isDigit())) {
            int j = i + 1;
            while (j < n && (s[j].isLetterOrNumber() || s[j] == QLatin1Char('.'))) ++j;
            out.push_back({i, j - i, QStringLiteral("number")});
            i = j;
            continue;
        }
        if (isWordChar(c)) {
            int j = i + 1;
            while (j < n && isWordChar(s[j])) ++j;
            const QString word = s.mid(i, j - i);
            // Any other word gets no token and is drawn in the view's text colour. Words are
            // compared whole, so "format" is not taken for "for".
            if (literals.contains(word)) out.push_back({i, j - i, QStringLiteral("literal")});
            else if (!json && keywords.contains(word)) out.push_back({i, j - i, QStringLiteral("keyword")});
            i = j;
            continue;
        }
        ++i;
    }
    return out;
}

}  // namespace

// The document becomes the parent and so deletes the highlighter with itself. `dark` is not kept:
// the formats are fixed here, and another theme takes a new highlighter.
CodeHighlighter::CodeHighlighter(CodeDocument* document, Kind kind, bool dark)
    : QObject(document), m_document(document), m_kind(kind) {
    // Atom One Light, and its dark sibling on a dark theme.
    const auto make = [](const char* color, bool italic = false) {
        QTextCharFormat f;
        f.setForeground(QColor(QString::fromLatin1(color)));
        f.setFontItalic(italic);
        return f;
    };
    m_key = make(dark ? "#e06c75" : "#e45649");
    m_string = make(dark ? "#98c379" : "#50a14f");
    m_number = make(dark ? "#d19a66" : "#986801");
    m_literal = make(dark ? "#56b6c2" : "#0184bc");
    m_comment = make(dark ? "#7f848e" : "#a0a1a7", true);
    m_keyword = make(dark ? "#c678dd" : "#a626a4");
    m_punct = make(dark ? "#61afef" : "#4078f2");
    connect(document, &CodeDocument::contentsChanged, this, [this](TextPos from, TextPos, TextPos) {
        m_statesValid = std::min(m_statesValid, from.line);
    });
    document->setHighlighter(this);
}

CodeHighlighter::~CodeHighlighter() {
    // Another highlighter may have taken this one's place by now and must not be removed.
    if (m_document->highlighter() == this) m_document->setHighlighter(nullptr);
}

std::vector<CodeHighlighter::Token> CodeHighlighter::tokens(Kind kind, const QString& line, bool inBlockComment,
                                                            bool* endsInBlockComment) {
    // Set here because yamlTokens does not know the flag; YAML thus reports no open comment.
    if (endsInBlockComment) *endsInBlockComment = false;
    switch (kind) {
        case Kind::yaml: return yamlTokens(line);
        case Kind::javaScript: return scriptTokens(line, false, inBlockComment, endsInBlockComment);
        case Kind::json: return scriptTokens(line, true, false, endsInBlockComment);
    }
    return {};
}

QTextCharFormat CodeHighlighter::format(const QString& role) const {
    if (role == QLatin1String("key")) return m_key;
    if (role == QLatin1String("string")) return m_string;
    if (role == QLatin1String("number")) return m_number;
    if (role == QLatin1String("literal")) return m_literal;
    if (role == QLatin1String("comment")) return m_comment;
    if (role == QLatin1String("keyword")) return m_keyword;
    // Stands for "punct" and for any role not named above.
    return m_punct;
}

bool CodeHighlighter::endsInComment(Kind kind, const QString& line, bool inBlockComment) {
    return kind == Kind::javaScript && endsInBlockComment(line, inBlockComment);
}

bool CodeHighlighter::startsInComment(int line) {
    // Only scripts have comments that run over lines.
    if (m_kind != Kind::javaScript || line <= 0) return false;
    // The clamp keeps line - 1 inside the vector for a line past the end.
    line = std::min(line, m_document->lineCount());
    m_endsInComment.resize(std::size_t(m_document->lineCount()));
    // The lines above pass their state down without being coloured.
    for (int i = m_statesValid; i < line; ++i) {
        const bool in = i > 0 && m_endsInComment[std::size_t(i - 1)];
        m_endsInComment[std::size_t(i)] = endsInComment(m_kind, m_document->line(i), in);
    }
    // A question about an earlier line must not shrink what is known.
    m_statesValid = std::max(m_statesValid, line);
    return m_endsInComment[std::size_t(line - 1)];
}

bool CodeHighlighter::coloured(int line) const {
    // find() rather than [], so that asking adds no entry. An entry can outlive its line when
    // lines are removed, hence the test against lineCount() before the text is read.
    const auto it = m_coloured.find(line);
    return it != m_coloured.end() && line < m_document->lineCount() && it->second.text == m_document->line(line);
}

// `line` must exist in the document; both callers see to that. The reference points into
// m_coloured and holds until showLines() drops the entry.
const CodeHighlighter::Coloured& CodeHighlighter::colour(int line) {
    const bool in = startsInComment(line);
    const QString& text = m_document->line(line);
    auto [it, added] = m_coloured.try_emplace(line);
    Coloured& c = it->second;
    // A new entry has empty text and no comment state, which a blank line would match; `added`
    // makes such a line count as coloured too.
    if (!added && c.inComment == in && c.text == text) return c;
    ++m_colouredLines;
    c.text = text;
    c.inComment = in;
    c.formats.clear();
    for (const Token& t : tokens(m_kind, text, in)) c.formats.append({t.start, t.length, format(t.role)});
    return c;
}

QList<QTextLayout::FormatRange> CodeHighlighter::formats(int line) {
    if (line < 0 || line >= m_document->lineCount()) return {};
    return colour(line).formats;
}

void CodeHighlighter::showLines(int first, int last) {
    m_first = std::max(0, first - kLineMargin);
    m_last = std::min(m_document->lineCount() - 1, std::max(m_first, last + kLineMargin));
    // Colours out of the window are forgotten: its lines are the ones worth keeping.
    m_coloured.erase(m_coloured.begin(), m_coloured.lower_bound(m_first));
    // upper_bound gives the first line after m_last, so m_last itself is kept.
    m_coloured.erase(m_coloured.upper_bound(m_last), m_coloured.end());
    // Lines that stayed in the window cost only a comparison here.
    for (int line = m_first; line <= m_last; ++line) colour(line);
}

}  // namespace vantrel
