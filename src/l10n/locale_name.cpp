/*
 * Splits, builds and compares locale names, and keeps the current one for the process. A stored
 * text becomes LocaleParts, localeName joins the parts again, and canonicalizedLocale evens out
 * separator and case. verifiedLocale then tries ever looser forms of a name against a test the
 * caller supplies, which is how catalogs and plural rules are matched to a locale. Apart from the
 * current name, which a mutex guards, the functions here keep no changing state.
 */
#include "l10n/locale_name.h"

#include <array>
#include <utility>

#include <QMutex>
#include <QStringList>

namespace vantrel {

namespace {

constexpr std::array<std::pair<const char*, const char*>, 5> kDeprecatedLanguages{{
    {"in", "id"}, {"iw", "he"}, {"ji", "yi"}, {"jw", "jv"}, {"mo", "ro"},
}};

constexpr std::array<std::pair<const char*, const char*>, 6> kDeprecatedRegions{{
    {"BU", "MM"}, {"DD", "DE"}, {"FX", "FR"}, {"TP", "TL"}, {"YD", "YE"}, {"ZR", "CD"},
}};

// Unlike the two tables above, each pair is listed in both directions, so a catalog registered
// under either code can be found from the other.
constexpr std::array<std::pair<const char*, const char*>, 8> kAliases{{
    {"iw", "he"}, {"he", "iw"}, {"fil", "tl"}, {"tl", "fil"},
    {"id", "in"}, {"in", "id"}, {"no", "nb"}, {"nb", "no"},
}};

template <std::size_t N>
QString replaced(const std::array<std::pair<const char*, const char*>, N>& table, const QString& code) {
    // One replacement at most, never chained: with the aliases, "iw" gives "he" and stops, where a
    // second pass would turn it back. The comparison is case-sensitive.
    for (const auto& [from, to] : table) {
        if (code == QLatin1String(from)) return QString::fromLatin1(to);
    }
    return code;
}

// Index of the "-" or "_" after a two- or three-letter language, or -1.
qsizetype separatorIndex(const QString& name) {
    const auto isSeparator = [](QChar c) { return c == u'-' || c == u'_'; };
    // Shorter names have no character at index 2 to read. "en_US" gives 2, "fil_PH" gives 3.
    if (name.size() < 3) return -1;
    if (isSeparator(name[2])) return 2;
    if (name.size() > 3 && isSeparator(name[3])) return 3;
    return -1;
}

QMutex currentNameMutex;
std::optional<QString> currentName;

}  // namespace

QString LocaleParts::language() const { return replaced(kDeprecatedLanguages, languageCode); }

std::optional<QString> LocaleParts::country() const {
    // Absent and empty stay distinct here, since localeName treats them differently.
    if (!countryCode) return std::nullopt;
    return replaced(kDeprecatedRegions, *countryCode);
}

QString LocaleParts::toString() const {
    QString text = language();
    if (scriptCode && !scriptCode->isEmpty()) text += u'_' + *scriptCode;
    if (const auto c = country(); c && !c->isEmpty()) text += u'_' + *c;
    return text;
}

std::optional<LocaleParts> localeFromText(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    // Empty parts are kept, so "zh_" yields a country that is present but empty. A "-" does not
    // split: "zh-CN" becomes the language code whole, and canonicalizedLocale later makes it
    // "zh_CN".
    const QStringList parts = text->split(u'_');
    switch (parts.size()) {
    case 1: return LocaleParts{parts[0], std::nullopt, std::nullopt};
    case 2:
        if (parts[1].size() == 4) return LocaleParts{parts[0], parts[1], std::nullopt};
        return LocaleParts{parts[0], std::nullopt, parts[1]};
    case 3: return LocaleParts{parts[0], parts[1], parts[2]};
    default: return std::nullopt;
    }
}

LocaleParts localeFromQLocale(const QLocale& locale) {
    const auto orNone = [](const QString& code) { return code.isEmpty() ? std::nullopt : std::optional<QString>(code); };
    LocaleParts parts;
    parts.languageCode = QLocale::languageToCode(locale.language());
    // An unspecified script or territory stays absent instead of becoming an empty text; an empty
    // country would make localeName drop the script.
    if (locale.script() != QLocale::AnyScript) parts.scriptCode = orNone(QLocale::scriptToCode(locale.script()));
    if (locale.territory() != QLocale::AnyTerritory) parts.countryCode = orNone(QLocale::territoryToCode(locale.territory()));
    return parts;
}

QString localeName(const LocaleParts& locale) {
    const auto country = locale.country();
    // This drops the script too: "zh", "Hant" and an empty country give "zh", while with no
    // country at all they give "zh_Hant".
    if (country && country->isEmpty()) return locale.language();
    return locale.toString();
}

QString canonicalizedLocale(const QString& name) {
    if (name == u"C") return QStringLiteral("en_ISO");
    if (name.size() <= 4) return name;
    const qsizetype separator = separatorIndex(name);
    if (separator < 0) return name;
    QString tail = name.mid(separator + 1);
    // Only a tail under four characters is taken for a country: "us" becomes "US", but "Hant"
    // keeps its case. The language part is not lower-cased here.
    if (tail.size() < 4) tail = tail.toUpper();
    return name.left(separator) + u'_' + tail;
}

QString localeLanguagePart(const QString& name) {
    if (name == u"invalid") return QStringLiteral("in");
    if (name.size() < 2) return name;
    const qsizetype separator = separatorIndex(name);
    // Without a separator, a name of more than three letters is not taken for a language code and
    // keeps its case; "EN" becomes "en".
    if (separator < 0) return name.size() > 3 ? name : name.toLower();
    return name.left(separator).toLower();
}

QString localeAlias(const QString& name) { return replaced(kAliases, name); }

std::optional<QString> verifiedLocale(const QString& name, const std::function<bool(const QString&)>& known) {
    const QString canonical = canonicalizedLocale(name);
    const QString language = localeLanguagePart(name);
    // Order decides: exact forms come before the bare language, and aliases after all three.
    // "en-us" is tried as "en-us", "en_US", then "en"; "no_NO" reaches "nb" through the alias of
    // its language. Repeated candidates only cost another test.
    for (const QString& candidate : {name, canonical, language, localeAlias(name), localeAlias(language),
                                     localeAlias(canonical), QStringLiteral("fallback")}) {
        if (known(candidate)) return candidate;
    }
    return std::nullopt;
}

QString currentLocaleName() {
    QMutexLocker lock(&currentNameMutex);
    // The default is stored under the same lock that reads it, and the caller gets a copy, so a
    // later change does not touch the result.
    if (!currentName) currentName = QStringLiteral("en_US");
    return *currentName;
}

void setCurrentLocaleName(const QString& name) {
    QMutexLocker lock(&currentNameMutex);
    currentName = name;
}

}  // namespace vantrel
