#pragma once

#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include <QString>
#include <QStringView>
#include <QVariant>

namespace vantrel {

// One piece of a message: fixed text, or the place of an argument (by position).
// Text pieces view string literals of the compiled catalogs and accessors.
struct MessagePiece {
    QStringView text;
    int argument = -1;

    constexpr MessagePiece(QStringView fixedText) : text(fixedText) {}
    static constexpr MessagePiece arg(int position) {
        MessagePiece piece{QStringView()};
        piece.argument = position;
        return piece;
    }
};

using MessagePieces = std::vector<MessagePiece>;

// The text form of an argument: a text as it is, a number as its decimal digits.
QString argumentText(const QVariant& value);

// The pieces joined with the arguments' text forms put in their places. The
// arguments are never scanned for placeholders, so "%1" or "{0}" in one stays as it is.
QString fillPieces(const MessagePieces& pieces, const QVariantList& arguments);

// CLDR plural categories.
enum class PluralCategory { zero, one, two, few, many, other };

// The category of a count under the plural rules of a locale name; a language
// without rules here puts every count in `other`.
PluralCategory pluralCategory(const QString& localeName, const QVariant& count);

// The plural forms of a message; `other` is always there.
struct PluralForms {
    std::optional<MessagePieces> zero, one, two, few, many;
    MessagePieces other;

    // 0, 1 and 2 take their own form when there is one; any other count the
    // form of its category under the locale's rules, else `other`.
    const MessagePieces& choose(const QString& localeName, const QVariant& count) const;
};

// One catalog entry: a fixed text, a template of arguments, or plural forms
// chosen by the first argument under the rules of the entry's own language
// (an English text standing in for a missing translation keeps English rules).
class Message {
public:
    static Message text(MessagePieces pieces);
    static Message plural(PluralForms forms);

    const QString& language() const { return m_language; }
    void setLanguage(const QString& localeName) { m_language = localeName; }

    QString apply(const QVariantList& arguments) const;

private:
    std::optional<MessagePieces> m_pieces;
    std::optional<PluralForms> m_plural;
    QString m_language = QStringLiteral("en");
};

}  // namespace vantrel
