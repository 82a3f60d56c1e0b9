/*
 * Turns catalog entries into finished text. Message::apply takes the entry's pieces, or for a
 * plural first lets PluralForms::choose pick them by the first argument, and fillPieces joins them
 * with the arguments. A Message comes from text() or plural(), each of which sets one of its two
 * optionals; apply relies on that and does not work on a default-constructed one.
 */
#include "l10n/message.h"

#include <cmath>

#include "l10n/locale_name.h"

namespace vantrel {

namespace {

// The count as a whole number, or none when it has a fraction (or is no number).
std::optional<qint64> wholeCount(const QVariant& count) {
    bool ok = false;
    const double value = count.toDouble(&ok);
    // Infinity equals its own floor, so it needs the separate test. The double serves only for
    // checking; the result is read from the original value, so a large integer count is not
    // rounded.
    if (!ok || !std::isfinite(value) || std::floor(value) != value) return std::nullopt;
    return count.toLongLong();
}

// CLDR applies the rules to the absolute value.
PluralCategory englishCategory(std::optional<qint64> n) {
    return n && (*n == 1 || *n == -1) ? PluralCategory::one : PluralCategory::other;
}

// The last two digits override the last one for 11 to 14: 21 is one, 11 is many; 3 is few, 13 is
// many. 0 and 5 are many, and a fraction such as 1.5 is other.
PluralCategory russianCategory(std::optional<qint64> n) {
    if (!n) return PluralCategory::other;
    const qint64 i = *n < 0 ? -*n : *n;
    const qint64 mod10 = i % 10;
    const qint64 mod100 = i % 100;
    if (mod10 == 1 && mod100 != 11) return PluralCategory::one;
    if (mod10 >= 2 && mod10 <= 4 && (mod100 < 12 || mod100 > 14)) return PluralCategory::few;
    return PluralCategory::many;
}

}  // namespace

QString argumentText(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short: return QString::number(value.toLongLong());
    // Unsigned values take their own path because one above the qint64 range would come out
    // negative through toLongLong.
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort: return QString::number(value.toULongLong());
    default: return value.toString();
    }
}

QString fillPieces(const MessagePieces& pieces, const QVariantList& arguments) {
    QString text;
    for (const MessagePiece& piece : pieces) {
        // A negative position marks fixed text. A position past the end of the arguments adds
        // nothing, so a short list leaves a gap in the text instead of failing.
        if (piece.argument < 0) {
            text += piece.text;
        } else if (piece.argument < arguments.size()) {
            text += argumentText(arguments[piece.argument]);
        }
    }
    return text;
}

PluralCategory pluralCategory(const QString& localeName, const QVariant& count) {
    // Only the languages with catalogs need rules; Japanese and Chinese have
    // just `other`, which is also what an unknown language gets.
    static const auto hasRules = [](const QString& name) { return name == u"en" || name == u"ru"; };
    // Reduces a full name to a language with rules: "ru_RU" becomes "ru", while "zh_CN" matches
    // neither and gets other.
    const auto language = verifiedLocale(localeName, hasRules);
    if (!language) return PluralCategory::other;
    const auto n = wholeCount(count);
    return *language == u"en" ? englishCategory(n) : russianCategory(n);
}

const MessagePieces& PluralForms::choose(const QString& localeName, const QVariant& count) const {
    // Exact counts come before the locale's rules. In Russian, 2 without its own form goes on to
    // few, and 21 reaches the one form only through its category. The result refers into this
    // object and must not outlive it.
    if (const auto n = wholeCount(count)) {
        if (*n == 0 && zero) return *zero;
        if (*n == 1 && one) return *one;
        if (*n == 2 && two) return *two;
    }
    switch (pluralCategory(localeName, count)) {
    case PluralCategory::zero: return zero ? *zero : other;
    case PluralCategory::one: return one ? *one : other;
    case PluralCategory::two: return two ? *two : few ? *few : other;
    case PluralCategory::few: return few ? *few : other;
    case PluralCategory::many: return many ? *many : other;
    case PluralCategory::other: break;
    }
    return other;
}

Message Message::text(MessagePieces pieces) {
    Message message;
    message.m_pieces = std::move(pieces);
    return message;
}

Message Message::plural(PluralForms forms) {
    Message message;
    message.m_plural = std::move(forms);
    return message;
}

QString Message::apply(const QVariantList& arguments) const {
    if (m_plural) {
        // Without arguments the count is an invalid QVariant, which is no whole number and so
        // selects other. The count also stays in the list, so a piece at position 0 can print it.
        const QVariant count = arguments.isEmpty() ? QVariant() : arguments.first();
        return fillPieces(m_plural->choose(m_language, count), arguments);
    }
    return fillPieces(*m_pieces, arguments);
}

}  // namespace vantrel
