#include "generator/yaml_writer.h"

#include <array>
#include <charconv>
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

void appendHexEscape(std::string& out, unsigned char c) {
    static constexpr char digits[] = "0123456789ABCDEF";
    out += "\\x";
    out += digits[c >> 4];
    out += digits[c & 0x0f];
}

// A double-quoted text: backslash and double quote escaped, and line breaks
// and unprintable characters as escapes so they survive the reader.
void appendQuoted(std::string& out, std::string_view s) {
    out += '"';
    std::size_t plainFrom = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c != '\\' && c != '"' && c != '\n' && !isUnprintableAt(s, i)) continue;
        out.append(s, plainFrom, i - plainFrom);
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default:
            if (static_cast<unsigned char>(c) == 0xc2) ++i;  // a C1 character: escape its code point
            appendHexEscape(out, static_cast<unsigned char>(s[i]));
        }
        plainFrom = i + 1;
    }
    out.append(s, plainFrom, s.size() - plainFrom);
    out += '"';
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

bool keyNeedsQuotes(std::string_view key) {
    if (key.empty()) return true;
    // Words a YAML 1.1 or 1.2 reader takes for a boolean, null, a merge
    // ("<<") or a default value ("="), and the indicators alone.
    static constexpr auto words = std::to_array<std::string_view>(
        {"true", "True", "TRUE", "false", "False", "FALSE", "yes", "Yes", "YES", "no", "No",
         "NO",   "on",   "On",   "ON",    "off",   "Off",   "OFF", "y",   "Y",   "n",  "N",
         "null", "Null", "NULL", "~",     "<<",    "=",     "?",   ":",   "-"});
    for (std::string_view word : words)
        if (key == word) return true;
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

// Builds the whole text in one buffer. `node` writes a value's first line
// where the cursor stands (after "key: ", "- " or at the start) and every
// further line at `indent` blanks.
class Emitter {
public:
    std::string out;

    void node(const Json& j, int indent) {
        switch (j.type()) {
        case Json::value_t::null: out += "null"; return;
        case Json::value_t::boolean: out += j.get<bool>() ? "true" : "false"; return;
        case Json::value_t::number_integer: appendNumber(j.get<std::int64_t>()); return;
        case Json::value_t::number_unsigned: appendNumber(j.get<std::uint64_t>()); return;
        case Json::value_t::number_float: out += textOfDouble(j.get<double>()).toStdString(); return;
        case Json::value_t::string: text(j.get_ref<const std::string&>(), indent); return;
        case Json::value_t::array: list(j, indent); return;
        case Json::value_t::object: map(j, indent); return;
        default: throw FormatError(QStringLiteral("Cannot write this value as YAML"));
        }
    }

private:
    void newline(int indent) {
        out += '\n';
        out.append(std::size_t(indent), ' ');
    }

    template <typename N>
    void appendNumber(N n) {
        std::array<char, 24> buffer{};
        const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), n).ptr;
        out.append(buffer.data(), end);
    }

    void text(std::string_view s, int indent) {
        if (s.empty()) {
            out += "\"\"";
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
            out += body.empty() || body.back() == '\n' ? "|+" : "|";
        } else {
            out += "|-";
        }
        std::size_t from = 0;
        while (true) {
            const std::size_t to = body.find('\n', from);
            newline(indent);
            out.append(body.substr(from, to == std::string_view::npos ? std::string_view::npos : to - from));
            if (to == std::string_view::npos) break;
            from = to + 1;
        }
    }

    void list(const Json& j, int indent) {
        if (j.empty()) {
            out += "[]";
            return;
        }
        bool first = true;
        for (const Json& item : j) {
            if (!first) newline(indent);
            first = false;
            out += "- ";
            node(item, indent + 2);
        }
    }

    void map(const Json& j, int indent) {
        if (j.empty()) {
            out += "{}";
            return;
        }
        bool first = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (!first) newline(indent);
            first = false;
            const std::string& key = it.key();
            if (keyNeedsQuotes(key)) appendQuoted(out, key);
            else out += key;
            const Json& value = it.value();
            if ((value.is_object() || value.is_array()) && !value.empty()) {
                out += ':';
                newline(indent + 2);
            } else {
                out += ": ";
            }
            node(value, indent + 2);
        }
    }
};

}  // namespace

bool yamlKeyNeedsQuotes(const QString& key) { return keyNeedsQuotes(key.toStdString()); }

QString Yaml::encode(const Json& data) const { return QString::fromStdString(encodeUtf8(data)); }

std::string Yaml::encodeUtf8(const Json& data) const {
    Emitter emitter;
    emitter.node(data, 0);
    emitter.out += '\n';
    return std::move(emitter.out);
}

const Yaml& yaml() {
    static const Yaml instance;
    return instance;
}

}  // namespace vantrel
