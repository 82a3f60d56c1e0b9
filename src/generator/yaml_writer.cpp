#include "generator/yaml_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

#include <QRegularExpression>

#include "common/text_form.h"

namespace vantrel {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isWhite(char c) { return isBlank(c) || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Characters YAML does not allow raw in a stream (C0 controls but tab and line
// feed, DEL, the C1 block), and the carriage return, which a reader folds.
// `i` indexes UTF-8 bytes; a C1 character is the pair C2 80..9F.
bool isUnprintableAt(std::string_view s, std::size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x20) return c != '\t' && c != '\n';
    if (c == 0x7f) return true;
    return c == 0xc2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) >= 0x80 &&
           static_cast<unsigned char>(s[i + 1]) <= 0x9f;
}

// Bytes a text cannot carry as they are inside double quotes: backslash,
// double quote, line feed, the unprintable ones, and C2 (the lead byte of a
// C1 character, checked further).
constexpr std::array<bool, 256> kSpecial = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 0x20; ++c) table[std::size_t(c)] = c != '\t';
    table['\\'] = table['"'] = table[0x7f] = table[0xc2] = true;
    return table;
}();

// The whole text in one buffer of the bytes handed out, sized from a quick
// walk of the tree: a configuration is megabytes, and every buffer a growing
// text leaves behind is memory touched for nothing.
class Output {
public:
    explicit Output(std::size_t expected) {
        m_bytes.resize(qsizetype(std::max<std::size_t>(expected, 64)));
        m_at = m_bytes.data();
        m_end = m_at + m_bytes.size();
    }

    void put(char c) {
        if (m_at == m_end) grow(1);
        *m_at++ = c;
    }
    void put(std::string_view s) {
        if (std::size_t(m_end - m_at) < s.size()) grow(s.size());
        std::memcpy(m_at, s.data(), s.size());
        m_at += s.size();
    }
    void fill(std::size_t n, char c) {
        if (std::size_t(m_end - m_at) < n) grow(n);
        std::memset(m_at, c, n);
        m_at += n;
    }

    QByteArray take() {
        m_bytes.truncate(m_at - m_bytes.data());
        m_at = m_end = nullptr;
        return std::move(m_bytes);
    }

private:
    void grow(std::size_t more) {
        const qsizetype used = m_at - m_bytes.data();
        m_bytes.resize(std::max(used + qsizetype(more), m_bytes.size() + m_bytes.size() / 2));
        m_at = m_bytes.data() + used;
        m_end = m_bytes.data() + m_bytes.size();
    }

    QByteArray m_bytes;
    char* m_at = nullptr;
    char* m_end = nullptr;
};

void appendHexEscape(Output& out, unsigned char c) {
    static constexpr char digits[] = "0123456789ABCDEF";
    const char escape[] = {'\\', 'x', digits[c >> 4], digits[c & 0x0f]};
    out.put(std::string_view(escape, sizeof escape));
}

// A double-quoted text: backslash and double quote escaped, and line breaks
// and unprintable characters as escapes so they survive the reader.
void appendQuoted(Output& out, std::string_view s) {
    out.put('"');
    std::size_t plainFrom = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (!kSpecial[static_cast<unsigned char>(c)] || (c != '\n' && c != '\\' && c != '"' && !isUnprintableAt(s, i)))
            continue;
        out.put(s.substr(plainFrom, i - plainFrom));
        switch (c) {
        case '\\': out.put(std::string_view("\\\\")); break;
        case '"': out.put(std::string_view("\\\"")); break;
        case '\n': out.put(std::string_view("\\n")); break;
        case '\r': out.put(std::string_view("\\r")); break;
        default:
            if (static_cast<unsigned char>(c) == 0xc2) ++i;  // a C1 character: escape its code point
            appendHexEscape(out, static_cast<unsigned char>(s[i]));
        }
        plainFrom = i + 1;
    }
    out.put(s.substr(plainFrom));
    out.put('"');
}

// A literal block reads back exactly only when every character may stand raw
// and its first non-empty line does not start with a blank (the reader takes
// the block's indentation from that line).
bool fitsLiteralBlock(std::string_view s) {
    for (std::size_t i = 0; i < s.size(); ++i)
        if (isUnprintableAt(s, i)) return false;
    const std::size_t first = s.find_first_not_of('\n');
    return first == std::string_view::npos || !isBlank(s[first]);
}

// A number, date or time to a YAML 1.1 or 1.2 reader: integers (decimal with
// "_", binary, octal, hexadecimal, base 60 as in "12:30"), floats (also base
// 60 and the 1.1 forms such as "1." or "1.2.3"), infinities and NaN, and
// dates and timestamps.
bool isNumberLike(std::string_view key) {
    static const QRegularExpression number(QStringLiteral(
        R"(^(?:[-+]?[0-9][0-9_]*|[-+]?0b[01_]+|[-+]?0o[0-7_]+|[-+]?0x[0-9a-fA-F_]+|[-+]?[0-9][0-9_]*(?::[0-5]?[0-9])+(?:\.[0-9_]*)?)"
        R"(|[-+]?(?:\.[0-9]+|[0-9]+(?:\.[0-9]*)?)(?:[eE][-+]?[0-9]+)?|[-+]?(?:[0-9][0-9_]*)?\.[0-9._]*(?:[eE][-+]?[0-9]+)?)"
        R"(|[-+]?\.(?:inf|Inf|INF)|\.(?:nan|NaN|NAN))"
        R"(|[0-9]{4}-[0-9]{1,2}-[0-9]{1,2}(?:(?:[Tt]|[ \t]+)[0-9]{1,2}:[0-9]{2}:[0-9]{2}(?:\.[0-9]*)?(?:[ \t]*(?:Z|[-+][0-9]{1,2}(?::[0-9]{2})?))?)?)$)"));
    return number.match(QString::fromUtf8(key.data(), qsizetype(key.size()))).hasMatch();
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isWordByte(char c) { return isLetter(c) || (c >= '0' && c <= '9') || c == '_' || c == '-'; }

bool keyNeedsQuotes(std::string_view key) {
    if (key.empty()) return true;
    // Words a YAML 1.1 or 1.2 reader takes for a boolean, null, a merge
    // ("<<") or a default value ("="), and the indicators alone.
    static constexpr auto words = std::to_array<std::string_view>(
        {"true", "True", "TRUE", "false", "False", "FALSE", "yes", "Yes", "YES", "no", "No",
         "NO",   "on",   "On",   "ON",    "off",   "Off",   "OFF", "y",   "Y",   "n",  "N",
         "null", "Null", "NULL", "~",     "<<",    "=",     "?",   ":",   "-"});
    if (key.size() <= 5)
        for (std::string_view word : words)
            if (key == word) return true;
    // Most keys are a letter and then letters, digits, "_" or "-": none of the
    // tests below can hold for them.
    if (isLetter(key.front()) && std::all_of(key.begin(), key.end(), isWordByte)) return false;
    // A byte order mark starting the text is taken for the stream's own.
    if (key.starts_with("\xEF\xBB\xBF")) return true;
    const char first = key.front();
    // Indicators that start something else than a plain scalar: flow
    // collections, block scalars, anchors, aliases, comments, directives,
    // reserved characters, tags and quotes.
    if (std::string_view("{}[]>,&*#|@%`!'\"").find(first) != std::string_view::npos) return true;
    if ((first >= '0' && first <= '9') || first == '-' || first == '+' || first == '.')
        if (isNumberLike(key)) return true;
    if (isWhite(first) || isWhite(key.back())) return true;
    if ((first == '-' || first == '?') && key.size() > 1 && isBlank(key[1])) return true;
    if (key.back() == ':') return true;
    // A document marker where a top-level key would start.
    if ((key.starts_with("---") || key.starts_with("...")) && (key.size() == 3 || isWhite(key[3]))) return true;
    for (std::size_t i = 0; i < key.size(); ++i) {
        const char c = key[i];
        if (c == '\n' || isUnprintableAt(key, i)) return true;
        if (c == ':' && i + 1 < key.size() && isWhite(key[i + 1])) {
            const std::size_t rest = key.find_first_not_of(" \t\n\r\f\v", i + 1);
            if (rest != std::string_view::npos) return true;
        }
        if (c == '#' && i > 0 && isWhite(key[i - 1])) return true;
    }
    return false;
}

// About how many bytes `j` takes written at `indent`: its texts and keys,
// their quotes, and the lead of each line. Escapes and numbers are guessed.
std::size_t expectedSize(const Json& j, std::size_t indent) {
    switch (j.type()) {
    case Json::value_t::string: return j.get_ref<const std::string&>().size() + 2;
    case Json::value_t::array: {
        std::size_t size = 2;
        for (const Json& item : j) size += indent + 3 + expectedSize(item, indent + 2);
        return size;
    }
    case Json::value_t::object: {
        std::size_t size = 2;
        for (auto it = j.begin(); it != j.end(); ++it)
            size += indent + 4 + it.key().size() + expectedSize(it.value(), indent + 2);
        return size;
    }
    default: return 8;
    }
}

// Writes the whole text. `node` writes a value's first line where the cursor
// stands (after "key: ", "- " or at the start) and every further line at
// `indent` blanks.
class Emitter {
public:
    explicit Emitter(std::size_t expected) : out(expected) {}

    Output out;

    void node(const Json& j, int indent) {
        switch (j.type()) {
        case Json::value_t::null: out.put(std::string_view("null")); return;
        case Json::value_t::boolean: out.put(j.get<bool>() ? std::string_view("true") : std::string_view("false")); return;
        case Json::value_t::number_integer: appendNumber(j.get<std::int64_t>()); return;
        case Json::value_t::number_unsigned: appendNumber(j.get<std::uint64_t>()); return;
        case Json::value_t::number_float: out.put(textOfDouble(j.get<double>()).toStdString()); return;
        case Json::value_t::string: text(j.get_ref<const std::string&>(), indent); return;
        case Json::value_t::array: list(j, indent); return;
        case Json::value_t::object: map(j, indent); return;
        default: throw FormatError(QStringLiteral("Cannot write this value as YAML"));
        }
    }

private:
    void newline(int indent) {
        out.put('\n');
        out.fill(std::size_t(indent), ' ');
    }

    template <typename N>
    void appendNumber(N n) {
        std::array<char, 24> buffer{};
        const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), n).ptr;
        out.put(std::string_view(buffer.data(), std::size_t(end - buffer.data())));
    }

    void text(std::string_view s, int indent) {
        if (s.empty()) {
            out.put(std::string_view("\"\""));
            return;
        }
        // A literal block needs a parent to indent under: at the top a reader
        // takes its lines for the end of the document or for nothing.
        if (indent == 0 || s.find('\n') == std::string_view::npos || !fitsLiteralBlock(s)) {
            appendQuoted(out, s);
            return;
        }
        std::string_view body = s;
        if (body.back() == '\n') {
            body.remove_suffix(1);
            // More breaks at the end than the one "|" keeps: keep them all.
            out.put(body.empty() || body.back() == '\n' ? std::string_view("|+") : std::string_view("|"));
        } else {
            out.put(std::string_view("|-"));
        }
        std::size_t from = 0;
        while (true) {
            const std::size_t to = body.find('\n', from);
            newline(indent);
            out.put(body.substr(from, to == std::string_view::npos ? std::string_view::npos : to - from));
            if (to == std::string_view::npos) break;
            from = to + 1;
        }
    }

    void list(const Json& j, int indent) {
        if (j.empty()) {
            out.put(std::string_view("[]"));
            return;
        }
        bool first = true;
        for (const Json& item : j) {
            if (!first) newline(indent);
            first = false;
            out.put(std::string_view("- "));
            node(item, indent + 2);
        }
    }

    void map(const Json& j, int indent) {
        if (j.empty()) {
            out.put(std::string_view("{}"));
            return;
        }
        bool first = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (!first) newline(indent);
            first = false;
            const std::string& key = it.key();
            // Readers take a plain "key:" line only up to 1024 characters; a
            // byte may be written as four ("\x7F"). Longer keys go explicit.
            const bool explicitKey = key.size() > 255;
            if (explicitKey) out.put(std::string_view("? "));
            if (explicitKey || keyNeedsQuotes(key)) appendQuoted(out, key);
            else out.put(key);
            if (explicitKey) newline(indent);
            const Json& value = it.value();
            if ((value.is_object() || value.is_array()) && !value.empty()) {
                out.put(':');
                newline(indent + 2);
            } else {
                out.put(std::string_view(": "));
            }
            node(value, indent + 2);
        }
    }
};

}  // namespace

bool yamlKeyNeedsQuotes(const QString& key) { return keyNeedsQuotes(key.toStdString()); }

QString Yaml::encode(const Json& data) const { return QString::fromUtf8(encodeUtf8(data)); }

QByteArray Yaml::encodeUtf8(const Json& data) const {
    const std::size_t expected = expectedSize(data, 0);
    Emitter emitter(expected + expected / 8 + 64);
    emitter.node(data, 0);
    emitter.out.put('\n');
    return emitter.out.take();
}

const Yaml& yaml() {
    static const Yaml instance;
    return instance;
}

}  // namespace vantrel
