#pragma once

#include <functional>
#include <optional>

#include <QLocale>
#include <QString>

namespace vantrel {

// A locale as its parts: language, then script and country when present.
// A country that is present but empty counts for the locale name (see localeName).
struct LocaleParts {
    QString languageCode;
    std::optional<QString> scriptCode;
    std::optional<QString> countryCode;

    // The language code with deprecated codes replaced by their successors ("iw" → "he").
    QString language() const;
    // The country code with deprecated region codes replaced ("DD" → "DE").
    std::optional<QString> country() const;
    // Language, script and country that are present and not empty, joined by "_".
    QString toString() const;

    bool operator==(const LocaleParts&) const = default;
};

// The locale a stored text such as "zh_Hant" or "zh_CN" names: split at "_",
// one part is a language, two are language and script (a 4-character second
// part) or language and country, three are language, script and country.
// No text, or more than three parts, gives none.
std::optional<LocaleParts> localeFromText(const std::optional<QString>& text);

// The parts of a Qt locale (the platform's), script included.
LocaleParts localeFromQLocale(const QLocale& locale);

// The locale name of a locale: the language alone when its country is present
// but empty, else toString(). Not yet canonical.
QString localeName(const LocaleParts& locale);

// "en-us" → "en_US", "zh_cn" → "zh_CN", "C" → "en_ISO"; longer tails such as
// "zh_Hant_TW" stay as they are.
QString canonicalizedLocale(const QString& name);

// The language part of a locale name, lower-cased ("en_US" → "en").
QString localeLanguagePart(const QString& name);

// The other name of a language that changed its code ("iw" ↔ "he" …), or the name itself.
QString localeAlias(const QString& name);

// The first of the name's candidate forms that `known` accepts: the name, its
// canonical form, its language part, the aliases of these three, then "fallback".
std::optional<QString> verifiedLocale(const QString& name, const std::function<bool(const QString&)>& known);

// The process-wide current locale name; "en_US" (then stored) while none was set.
QString currentLocaleName();
void setCurrentLocaleName(const QString& name);

}  // namespace vantrel
