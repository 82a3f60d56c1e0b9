/*
 * Pins how locale names are split into parts, joined again, brought to canonical form and matched
 * against the names that are available. Nearly all cases are tables or single calls whose result
 * depends on the arguments alone. The current locale name is the exception: it is process-wide
 * state, so its case needs a process in which no name has been set.
 */
#include <gtest/gtest.h>

#include <set>

#include "l10n/locale_name.h"

using namespace vantrel;

namespace {

// An omitted part is absent, which differs from an empty one: with an absent country the script
// stays in the name, with an empty country it is dropped.
LocaleParts parts(const char* language, std::optional<QString> script = std::nullopt,
                  std::optional<QString> country = std::nullopt) {
    return {QString::fromLatin1(language), std::move(script), std::move(country)};
}

}  // namespace

// "zh_" yields a country that is present but empty, not a missing one. Four parts are too many and
// give no locale at all.
TEST(LocaleName, StoredTextsSplitIntoLanguageScriptAndCountry) {
    const struct {
        std::optional<QString> text;
        std::optional<LocaleParts> expected;
    } cases[] = {
        {std::nullopt, std::nullopt},
        {"en", parts("en")},
        {"zh_CN", parts("zh", std::nullopt, "CN")},
        {"zh_Hant", parts("zh", "Hant")},
        {"zh_Hant_TW", parts("zh", "Hant", "TW")},
        {"zh_", parts("zh", std::nullopt, "")},
        {"a_b_c_d", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(localeFromText(c.text), c.expected) << c.text.value_or("none").toStdString();
}

TEST(LocaleName, NameJoinsThePresentPartsAndDropsTheScriptWhenTheCountryIsEmpty) {
    EXPECT_EQ(localeName(parts("zh", "Hant")), "zh_Hant");
    EXPECT_EQ(localeName(parts("en")), "en");
    EXPECT_EQ(localeName(parts("zh", std::nullopt, "TW")), "zh_TW");
    EXPECT_EQ(localeName(parts("zh", "Hant", "")), "zh");
    // Deprecated codes are reported by their successors.
    EXPECT_EQ(localeName(parts("iw", std::nullopt, "IL")), "he_IL");
    EXPECT_EQ(localeName(parts("de", std::nullopt, "DD")), "de_DE");
}

TEST(LocaleName, PlatformLocalesKeepTheirScript) {
    EXPECT_EQ(localeFromQLocale(QLocale("zh_TW")), parts("zh", "Hant", "TW"));
    EXPECT_EQ(localeFromQLocale(QLocale("en_US")), parts("en", "Latn", "US"));
}

// Only some shapes are rewritten: "zh_cn" gets its country in capitals, while "zh_hant" and "zh-"
// come back unchanged.
TEST(LocaleName, CanonicalForm) {
    const std::pair<const char*, const char*> cases[] = {
        {"C", "en_ISO"},         {"en", "en"},           {"en_US", "en_US"},     {"en-us", "en_US"},
        {"zh_cn", "zh_CN"},      {"zh_hant", "zh_hant"}, {"zh_Hant_TW", "zh_Hant_TW"},
        {"fil-ph", "fil_PH"},    {"english", "english"}, {"zh-", "zh-"},         {"es_419", "es_419"},
    };
    for (const auto& [name, canonical] : cases) EXPECT_EQ(canonicalizedLocale(name), canonical) << name;
}

// A name without a separator comes back whole in lower case, except "invalid", which gives "in".
TEST(LocaleName, LanguagePartAndAliases) {
    const std::pair<const char*, const char*> parts[] = {
        {"en_US", "en"}, {"EN", "en"}, {"fil_PH", "fil"}, {"zh-Hant-TW", "zh"},
        {"invalid", "in"}, {"x", "x"}, {"english", "english"}, {"Eng", "eng"},
    };
    for (const auto& [name, language] : parts) EXPECT_EQ(localeLanguagePart(name), language) << name;
    EXPECT_EQ(localeAlias("iw"), "he");
    EXPECT_EQ(localeAlias("he"), "iw");
    EXPECT_EQ(localeAlias("nb"), "no");
    EXPECT_EQ(localeAlias("tl"), "fil");
    EXPECT_EQ(localeAlias("iw_IL"), "iw_IL");  // whole names only
}

TEST(LocaleName, MatchingTriesTheCandidatesInOrder) {
    const auto in = [](std::set<QString> names) {
        // The set is copied into the returned lambda, which outlives the parameter.
        return [names](const QString& n) { return names.contains(n); };
    };
    EXPECT_EQ(verifiedLocale("en_US", in({"en_US", "en"})), "en_US");
    EXPECT_EQ(verifiedLocale("en-us", in({"en_US", "en"})), "en_US");
    EXPECT_EQ(verifiedLocale("en_GB", in({"en", "fallback"})), "en");
    EXPECT_EQ(verifiedLocale("iw", in({"he"})), "he");
    // No name matches "iw_IL" itself; its language part "iw" leads to the alias "he".
    EXPECT_EQ(verifiedLocale("iw_IL", in({"he"})), "he");
    // Neither another country nor a script of the same language is a candidate.
    EXPECT_EQ(verifiedLocale("zh_TW", in({"zh_CN", "zh_Hant"})), std::nullopt);
    // "fallback" is accepted when nothing closer is available.
    EXPECT_EQ(verifiedLocale("fr", in({"fallback"})), "fallback");
}

// ctest runs every case in a process of its own, so nothing was loaded yet.
TEST(LocaleName, CurrentNameIsEnUsUntilSet) {
    EXPECT_EQ(currentLocaleName(), "en_US");
    setCurrentLocaleName("ja");
    EXPECT_EQ(currentLocaleName(), "ja");
}
