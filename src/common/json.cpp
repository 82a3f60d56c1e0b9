/*
 * Converts between text and JSON values, and between text and date-times, for the record readers
 * and writers. Malformed input leaves here as a FormatError: parser exceptions are caught and
 * rethrown, and a date must pass both a pattern and a calendar check. Kind mismatches go through
 * one thrower, so they share one wording.
 */
#include "common/json.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace vantrel {

// Signed and unsigned integers share one name, since readers treat both as whole numbers. Binary
// and discarded values fall to the default.
QString jsonKindName(const Json& j) {
    switch (j.type()) {
    case Json::value_t::null: return QStringLiteral("Null");
    case Json::value_t::object: return QStringLiteral("Map");
    case Json::value_t::array: return QStringLiteral("List");
    case Json::value_t::string: return QStringLiteral("String");
    case Json::value_t::boolean: return QStringLiteral("bool");
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return QStringLiteral("int");
    case Json::value_t::number_float: return QStringLiteral("double");
    default: return QStringLiteral("unknown");
    }
}

// A number 5 where text is expected gives "type 'int' is not a subtype of type 'String'".
void throwJsonKind(const Json& j, const char* expected) {
    throw FormatError(QStringLiteral("type '%1' is not a subtype of type '%2'").arg(jsonKindName(j), QLatin1String(expected)));
}

namespace {
// "parse error at line 1, column 9: syntax error while parsing value - invalid
// literal", without the "last read" part, which repeats the text itself.
QString syntaxErrorWhere(const nlohmann::json::parse_error& e) {
    std::string what = e.what();
    const auto start = what.find("parse error");
    if (start != std::string::npos) what.erase(0, start);
    // Everything from this marker on is cut, including any "expected" hint after it; a message
    // without the marker stays whole.
    const auto lastRead = what.find("; last read:");
    if (lastRead != std::string::npos) what.erase(lastRead);
    return QStringLiteral("%1 (byte %2)").arg(QString::fromStdString(what)).arg(qulonglong(e.byte));
}
}  // namespace

Json parseJson(const QByteArray& bytes) {
    try {
        // The explicit end pointer bounds the read, and an empty array fails as a syntax error.
        // parse_error must be caught before its base class exception, or the position would be
        // lost.
        return Json::parse(bytes.constData(), bytes.constData() + bytes.size());
    } catch (const nlohmann::json::parse_error& e) {
        throw JsonSyntaxError(QStringLiteral("FormatException: ") + QString::fromUtf8(e.what()), syntaxErrorWhere(e));
    } catch (const nlohmann::json::exception& e) {
        throw FormatError(QStringLiteral("FormatException: ") + QString::fromUtf8(e.what()));
    }
}

// Positions in errors therefore count UTF-8 bytes, not QString characters.
Json parseJson(const QString& text) { return parseJson(text.toUtf8()); }

QString dumpJson(const Json& j) {
    // Indent -1 keeps the text on one line, and non-ASCII characters stay unescaped. Invalid UTF-8
    // becomes the replacement character; the default handler would throw instead.
    return QString::fromStdString(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void requireJsonObject(const Json& j) {
    if (!j.is_object()) throwJsonKind(j, "Map");
}

QString toIsoDateTime(const QDateTime& t) {
    const QString base = t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    // Microsecond precision as the stored texts carry it; Qt keeps milliseconds.
    return t.timeSpec() == Qt::UTC ? base + QStringLiteral("000Z") : base + QStringLiteral("000");
}

QDateTime parseIsoDateTime(const QString& text) {
    // Captures 1 to 6 run from year to second, 7 is the fraction and 8 the zone. Separators are
    // optional, and a zone is accepted only after a time.
    static const QRegularExpression re(QStringLiteral(
        R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[T ](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?\s?(Z|[+-]\d\d(?::?\d\d)?)?)?$)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch()) throw FormatError(QStringLiteral("Invalid date format ") + text);
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    int ms = 0;
    // Padding before the cut keeps the scale right: "5" becomes "500" ms, and "123456" becomes
    // "123".
    if (!m.captured(7).isEmpty()) ms = (m.captured(7) + QStringLiteral("000")).left(3).toInt();
    // Captures that did not take part read as 0, so a bare date means midnight.
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), ms);
    // The pattern checks digits only; month 13 or hour 25 is caught here.
    if (!date.isValid() || !time.isValid()) throw FormatError(QStringLiteral("Invalid date format ") + text);
    const QString zone = m.captured(8);
    if (zone.isEmpty()) return QDateTime(date, time, Qt::LocalTime);
    if (zone.compare(QStringLiteral("Z"), Qt::CaseInsensitive) == 0) return QDateTime(date, time, Qt::UTC);
    const int sign = zone.startsWith(QLatin1Char('-')) ? -1 : 1;
    const QString digits = zone.mid(1).remove(QLatin1Char(':'));
    // "+05:30" gives 5 * 3600 + 30 * 60 = 19800 seconds; "-08" has no minute digits and gives
    // -28800.
    const int offset = sign * (digits.left(2).toInt() * 3600 + digits.mid(2, 2).toInt() * 60);
    // A time with an offset is the same instant in UTC, as other JSON readers give it.
    return QDateTime(date, time, Qt::OffsetFromUTC, offset).toUTC();
}

}  // namespace vantrel
