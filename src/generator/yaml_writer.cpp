#include "generator/yaml_writer.h"

#include <QRegularExpression>
#include <QStringList>

#include "common/text_form.h"

namespace vantrel {

namespace {

QString quoted(const QString& text) {
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (QChar c : text) {
        if (c == u'\\' || c == u'"') out += QLatin1Char('\\');
        out += c;
    }
    out += QLatin1Char('"');
    return out;
}

QString numberText(const Json& j) {
    if (j.is_number_unsigned()) return QString::number(j.get<std::uint64_t>());
    if (j.is_number_integer()) return QString::number(j.get<std::int64_t>());
    return textOfDouble(j.get<double>());
}

bool isScalarLine(const Json& j) {
    // Everything except non-empty collections fits after "key: " / "- ".
    if (j.is_object() || j.is_array()) return j.empty();
    return true;
}

void write(const Json& j, QStringList& lines);

// The lines of a value written on its own.
QStringList linesOf(const Json& j) {
    QStringList lines;
    write(j, lines);
    return lines;
}

void appendIndented(QStringList& out, const QStringList& lines, int from) {
    for (int i = from; i < lines.size(); ++i) out << QStringLiteral("  ") + lines[i];
}

void writeText(const QString& text, QStringList& lines) {
    if (text.isEmpty()) {
        lines << QStringLiteral("\"\"");
        return;
    }
    if (!text.contains(QLatin1Char('\n'))) {
        lines << quoted(text);
        return;
    }
    QString body = text;
    QString marker = QStringLiteral("|-");
    if (body.endsWith(QLatin1Char('\n'))) {
        marker = QStringLiteral("|");
        body.chop(1);
    }
    lines << marker;
    // The container indents these lines under the marker.
    for (const QString& line : body.split(QLatin1Char('\n'))) lines << line;
}

QString keyText(const QString& key) { return yamlKeyNeedsQuotes(key) ? quoted(key) : key; }

void write(const Json& j, QStringList& lines) {
    switch (j.type()) {
    case Json::value_t::null: lines << QStringLiteral("null"); return;
    case Json::value_t::boolean: lines << (j.get<bool>() ? QStringLiteral("true") : QStringLiteral("false")); return;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: lines << numberText(j); return;
    case Json::value_t::string: writeText(fromStd(j.get<std::string>()), lines); return;
    case Json::value_t::array:
        if (j.empty()) {
            lines << QStringLiteral("[]");
            return;
        }
        for (const auto& item : j) {
            const QStringList itemLines = linesOf(item);
            lines << QStringLiteral("- ") + itemLines.first();
            appendIndented(lines, itemLines, 1);
        }
        return;
    case Json::value_t::object:
        if (j.empty()) {
            lines << QStringLiteral("{}");
            return;
        }
        for (auto it = j.begin(); it != j.end(); ++it) {
            const QString key = keyText(fromStd(it.key()));
            const QStringList valueLines = linesOf(it.value());
            if (isScalarLine(it.value())) {
                lines << key + QStringLiteral(": ") + valueLines.first();
                appendIndented(lines, valueLines, 1);
            } else {
                lines << key + QLatin1Char(':');
                appendIndented(lines, valueLines, 0);
            }
        }
        return;
    default: throw FormatError(QStringLiteral("Cannot write this value as YAML"));
    }
}

}  // namespace

bool yamlKeyNeedsQuotes(const QString& key) {
    if (key.isEmpty()) return true;
    static const QRegularExpression word(QStringLiteral("^(true|false|null|yes|no|on|off|~|\\?|:|-)$"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression number(QStringLiteral(
        R"(^([-+]?[0-9][0-9_]*|0o[0-7]+|0x[0-9a-fA-F]+|[-+]?(\.[0-9]+|[0-9]+(\.[0-9]*)?)([eE][-+]?[0-9]+)?|[-+]?\.(inf|Inf|INF)|\.(nan|NaN|NAN))$)"));
    if (word.match(key).hasMatch() || number.match(key).hasMatch()) return true;
    if (key.front().isSpace() || key.back().isSpace()) return true;
    if (key.contains(QLatin1Char('\n')) || key.contains(QLatin1Char('\r'))) return true;
    if (QStringLiteral("{}[]>,&*#|@%!'\"`").contains(key.front())) return true;
    if (key.startsWith(QStringLiteral("- ")) || key.startsWith(QStringLiteral("? "))) return true;
    if (key.endsWith(QLatin1Char(':'))) return true;
    static const QRegularExpression colonSpace(QStringLiteral(":\\s+\\S"));
    static const QRegularExpression spaceHash(QStringLiteral("\\s#"));
    return colonSpace.match(key).hasMatch() || spaceHash.match(key).hasMatch();
}

QString Yaml::encode(const Json& data) const {
    QStringList lines;
    write(data, lines);
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

const Yaml& yaml() {
    static const Yaml instance;
    return instance;
}

}  // namespace vantrel
