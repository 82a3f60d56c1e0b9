// Each case runs in a process of its own (ctest), so every case starts with no
// locale loaded and no catalog registered.

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "l10n/app_localizations.h"
#include "l10n/message_lookup.h"

using namespace vantrel;

namespace {

// An omitted script or country stays absent and is not turned into an empty text.
LocaleParts lookupParts(const char* language, std::optional<QString> script = std::nullopt,
                  std::optional<QString> country = std::nullopt) {
    return {QString::fromLatin1(language), std::move(script), std::move(country)};
}

// A null catalog means that none serves the current locale; it is turned into "none" so that the
// tables can compare it like a name.
QString servingCatalog() {
    const MessageLookup* catalog = currentCatalog();
    return catalog ? catalog->localeName() : QStringLiteral("none");
}

}  // namespace

// The name is the locale that was asked for, the catalog is the one that answers. They may differ:
// "ja_JP" keeps its name but is served by "ja". For Chinese there is no such step, as no plain
// "zh" catalog exists, so "zh_TW" and "zh_Hans_CN" get none.
TEST(MessageLookup, LocalesAndTheCatalogsThatServeThem) {
    const struct {
        LocaleParts locale;
        const char* name;
        const char* catalog;
    } cases[] = {
        {lookupParts("en", std::nullopt, "US"), "en_US", "en"},
        {lookupParts("zh", "Hant"), "zh_Hant", "zh_Hant"},
        {lookupParts("zh", std::nullopt, "CN"), "zh_CN", "zh_CN"},
        {*localeFromText("zh_cn"), "zh_CN", "zh_CN"},
        {lookupParts("zh", std::nullopt, "TW"), "zh_TW", "none"},
        {lookupParts("zh", "Hant", "TW"), "zh_Hant_TW", "none"},
        {lookupParts("zh"), "zh", "none"},
        {lookupParts("zh", "Hans", "CN"), "zh_Hans_CN", "none"},
        {lookupParts("ja", std::nullopt, "JP"), "ja_JP", "ja"},
        {lookupParts("ru", std::nullopt, "RU"), "ru_RU", "ru"},
        {lookupParts("fr", std::nullopt, "FR"), "fr_FR", "none"},
        {lookupParts("en"), "en", "en"},
    };
    // The cases share one process, so their order matters. "zh_TW" is loaded while "zh_CN" and
    // "zh_Hant" are already registered, which shows that a load without a match drops the catalog
    // served before and borrows no neighbour's.
    for (const auto& c : cases) {
        AppLocalizations::load(c.locale);
        EXPECT_EQ(currentLocaleName(), c.name);
        EXPECT_EQ(servingCatalog(), c.catalog) << c.name;
    }
}

// The result tells whether a catalog was found for the name or its language: "en_US" succeeds
// through "en", while "zh_TW" has nothing to fall back on.
TEST(MessageLookup, InitializingRegistersOnlyWhatALoaderMatches) {
    EXPECT_FALSE(initializeMessages("zh_TW"));
    EXPECT_FALSE(initializeMessages("fr"));
    EXPECT_TRUE(initializeMessages("en_US"));
    EXPECT_TRUE(initializeMessages("zh_Hant"));
    EXPECT_TRUE(initializeMessages("ja_JP"));
}

// Being supported doesn't promise a catalog: "zh_TW" passes here although no catalog serves it.
// The alias of a language isn't followed to reach this answer for "iw".
TEST(MessageLookup, EveryChineseLocaleIsSupportedButOnlyTwoHaveCatalogs) {
    for (const char* text : {"zh_TW", "zh_Hant_TW", "zh", "zh_Hans_CN", "en_US", "ja", "ru_RU"}) {
        EXPECT_TRUE(AppLocalizationDelegate::isSupported(*localeFromText(QString::fromLatin1(text)))) << text;
    }
    EXPECT_FALSE(AppLocalizationDelegate::isSupported(lookupParts("fr")));
    EXPECT_FALSE(AppLocalizationDelegate::isSupported(lookupParts("iw")));
}

TEST(MessageLookup, BeforeTheFirstLoadEveryTextIsEnglish) {
    // When all cases share a process, an earlier one may have left a catalog loaded, and the
    // expectations for the unloaded state would not hold.
    if (currentCatalog() != nullptr) GTEST_SKIP() << "needs a process of its own, as under ctest";
    // The reference is taken before the load and used after it: the same object answers from
    // whichever catalog is current.
    const auto& texts = AppLocalizations::current();
    EXPECT_EQ(texts.add(), "Add");
    EXPECT_EQ(texts.existsTip("Key"), "Current Key already exists");
    EXPECT_EQ(texts.daysAgo(3), "3 days ago");
    // Without a catalog a key built at run time shows as it is.
    EXPECT_EQ(texts.lookupKey("tonalSpotScheme"), "tonalSpotScheme");

    AppLocalizations::load(lookupParts("en", std::nullopt, "US"));
    EXPECT_EQ(texts.lookupKey("tonalSpotScheme"), "TonalSpot");
    EXPECT_EQ(texts.lookupKey("proxies"), "Routes");
    EXPECT_EQ(texts.lookupKey("action_start"), "Start/Stop");
    // A key the catalog doesn't know comes back as it is, just like any key without a catalog.
    EXPECT_EQ(texts.lookupKey("pageAddedLater"), "pageAddedLater");
}

// The pointers are compared, not the texts: switching to English and back must give the same
// object. A catalog pointer therefore stays usable after another locale is loaded.
TEST(MessageLookup, CatalogsAreBuiltOnceAndStayRegistered) {
    AppLocalizations::load(lookupParts("ja"));
    const MessageLookup* japanese = currentCatalog();
    ASSERT_NE(japanese, nullptr);
    AppLocalizations::load(lookupParts("en"));
    AppLocalizations::load(lookupParts("ja", std::nullopt, "JP"));
    EXPECT_EQ(currentCatalog(), japanese);
    EXPECT_EQ(findExactCatalog("ja"), japanese);
    // The exact search respects case and tries no other form of the name; the search on the next
    // line also falls back from "ja_JP" to "ja".
    EXPECT_EQ(findExactCatalog("JA"), nullptr);
    EXPECT_EQ(findGeneratedMessagesFor("ja_JP"), japanese);
}

TEST(MessageLookup, EveryLoadIsAnnounced) {
    // The spy has to be connected before the first load, since it records only signals sent after
    // that.
    QSignalSpy loaded(&localizationEvents(), &LocalizationEvents::loaded);
    AppLocalizations::load(lookupParts("ru"));
    // Loading the locale that is already current is announced as well, so listeners can't take the
    // signal as proof of a change.
    AppLocalizations::load(lookupParts("ru"));
    EXPECT_EQ(loaded.count(), 2);
}

// An accessor brings its English text along and can do without a catalog; lookupKey() has nothing
// but the key.
TEST(MessageLookup, UntranslatedKeysShowTheEnglishTextWithEnglishPlurals) {
    // Ukrainian has no catalog; its rules would put 21 in "one", which must not
    // print "1 day ago" with the English forms.
    AppLocalizations::load(lookupParts("uk", std::nullopt, "UA"));
    const auto& texts = AppLocalizations::current();
    EXPECT_EQ(texts.daysAgo(21), "21 days ago");
    EXPECT_EQ(texts.minutesAgo(1), "1 minute ago");
    EXPECT_EQ(texts.yearsAgo(2), "2 years ago");
    EXPECT_EQ(texts.mwNDays(21), "21 days");
    // A key built at run time finds the English text through a catalog only.
    AppLocalizations::load(lookupParts("en"));
    EXPECT_EQ(AppLocalizations::current().lookupKey("global"), "Global");
    AppLocalizations::load(lookupParts("uk"));
    EXPECT_EQ(AppLocalizations::current().lookupKey("global"), "global");
}

TEST(MessageLookup, RegistryRegistersUnderTheNameAndItsCanonicalFormAndRemembersItsLastAnswer) {
    // The registries below hand out pointers to this object, so it must outlive them; being
    // declared first, it is destroyed last.
    const MessageLookup english("en", {{u"hello", Message::text({MessagePiece(u"Hello")})}}, nullptr);
    int finds = 0;
    // Counting the calls shows when the registry asks for a catalog and when it relies on what it
    // already has.
    const auto finder = [&](const QString& name) -> const MessageLookup* {
        ++finds;
        return name == u"en_US" ? &english : nullptr;
    };
    MessageRegistry registry;
    EXPECT_EQ(registry.resolve("en_US"), nullptr);  // remembered as none

    registry.add("en-us", finder);
    // The finder knows only "en_US", so this single successful call must have been made with the
    // canonical form of "en-us".
    EXPECT_EQ(finds, 1);
    EXPECT_TRUE(registry.isRegistered("en-us"));
    EXPECT_TRUE(registry.isRegistered("en_US"));
    registry.add("en-us", finder);
    // The name is registered already, so the finder isn't asked again.
    EXPECT_EQ(finds, 1);
    // The memory of "en_US" was not about the name just registered, so it stands.
    EXPECT_EQ(registry.resolve("en_US"), nullptr);
    EXPECT_EQ(registry.lookup("Hello", QStringLiteral("hello"), {}, "en_GB"), "Hello");

    // A fresh registry, to register the same spelling that was remembered; above, the names
    // differed and the old answer was kept.
    MessageRegistry second;
    EXPECT_EQ(second.resolve("en_US"), nullptr);
    second.add("en_US", finder);  // forgets the remembered "en_US"
    EXPECT_EQ(second.resolve("en_US"), &english);
    second.add("fr", finder);  // the finder has nothing for it
    EXPECT_FALSE(second.isRegistered("fr"));
}

// A missing key and a null one both mean that the English text serves as the key. With a key given
// that the catalog lacks, the English text is the result instead.
TEST(MessageLookup, AKeylessLookupUsesTheEnglishTextAsKey) {
    const MessageLookup catalog("ja", {{u"hello", Message::text({MessagePiece(u"こんにちは")})}}, nullptr);
    EXPECT_EQ(catalog.lookup("hello", std::nullopt, {}), "こんにちは");
    EXPECT_EQ(catalog.lookup("hello", QString(), {}), "こんにちは");
    EXPECT_EQ(catalog.lookup("Hi", QStringLiteral("missing"), {}), "Hi");
}

// The count is a QVariant, so fractions can be told from whole numbers: 1.0 is "one" in English,
// 1.5 is "other". In Russian 101 is "one" as its last two digits are 01, but 111 is "many". The
// country is ignored, and an unknown language gets "other".
TEST(MessageLookup, PluralCategoriesFollowTheRulesOfTheLanguage) {
    const struct {
        const char* locale;
        QVariant count;
        PluralCategory category;
    } cases[] = {
        {"en", 1, PluralCategory::one},       {"en", 0, PluralCategory::other},   {"en", 21, PluralCategory::other},
        {"en_US", 1.0, PluralCategory::one},  {"en", 1.5, PluralCategory::other}, {"ru", 1, PluralCategory::one},
        {"ru", 21, PluralCategory::one},      {"ru", 101, PluralCategory::one},   {"ru", 11, PluralCategory::many},
        {"ru", 2, PluralCategory::few},       {"ru", 24, PluralCategory::few},    {"ru", 12, PluralCategory::many},
        {"ru_RU", 5, PluralCategory::many},   {"ru", 0, PluralCategory::many},    {"ru", 111, PluralCategory::many},
        {"ru", 2.5, PluralCategory::other},   {"ja", 1, PluralCategory::other},   {"zh_Hant", 1, PluralCategory::other},
        {"xx", 1, PluralCategory::other},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pluralCategory(c.locale, c.count), c.category) << c.locale << " " << c.count.toString().toStdString();
    }
}

TEST(MessageLookup, RussianStylePluralsChooseAmongFourForms) {
    PluralForms forms;
    forms.one = MessagePieces{MessagePiece::arg(0), MessagePiece(u" день назад")};
    forms.few = MessagePieces{MessagePiece::arg(0), MessagePiece(u" дня назад")};
    forms.many = MessagePieces{MessagePiece::arg(0), MessagePiece(u" дней назад")};
    // In the real catalog "other" equals "few"; here it is marked, so that the test can tell which
    // of the two was chosen.
    forms.other = MessagePieces{MessagePiece::arg(0), MessagePiece(u" дня назад (other)")};
    const MessageLookup russian("ru", {{u"daysAgo", Message::plural(forms)}}, nullptr);
    // The English text is empty, so a failed lookup could not be mistaken for one of the forms.
    const auto days = [&](const QVariant& n) { return russian.lookup("", QStringLiteral("daysAgo"), {n}); };
    EXPECT_EQ(days(1), "1 день назад");
    EXPECT_EQ(days(21), "21 день назад");
    EXPECT_EQ(days(3), "3 дня назад");
    EXPECT_EQ(days(5), "5 дней назад");
    EXPECT_EQ(days(11), "11 дней назад");
    // A fraction is the only count here that reaches "other", and it is printed with its decimals.
    EXPECT_EQ(days(1.5), "1.5 дня назад (other)");
}

// English rules put 0 and 2 in "other", yet the "zero" and "two" forms are taken when they are
// set. For 1 the rules say "one", but that form is absent, so "other" steps in and prints the
// number.
TEST(MessageLookup, ExplicitZeroAndTwoFormsWinOverTheRules) {
    PluralForms forms;
    forms.zero = MessagePieces{MessagePiece(u"none")};
    forms.two = MessagePieces{MessagePiece(u"a pair")};
    forms.other = MessagePieces{MessagePiece::arg(0)};
    EXPECT_EQ(fillPieces(forms.choose("en", 0), {0}), "none");
    EXPECT_EQ(fillPieces(forms.choose("en", 2), {2}), "a pair");
    EXPECT_EQ(fillPieces(forms.choose("en", 1), {1}), "1");  // no one form: other
}

// An argument may look like a placeholder and must still appear unchanged. Filling in one argument
// after the other with QString::arg() would break this, because a "%1" brought in by the first
// would be replaced by the second.
TEST(MessageLookup, ArgumentsGoInAsTheyAre) {
    const auto& texts = AppLocalizations::current();
    AppLocalizations::load(lookupParts("en"));
    EXPECT_EQ(texts.emptyTip(""), " cannot be empty");
    EXPECT_EQ(texts.existsTip("100% {0} %1"), "Current 100% {0} %1 already exists");
    EXPECT_EQ(texts.mwLastUpdatedWith("%2", "%1"), "Last updated · %2 %1");
    EXPECT_EQ(texts.mwLocalPortNum(0), "Local port 0");
    // Numbers are written without group separators, whatever the locale.
    EXPECT_EQ(texts.mwTrafficNGb(1234567), "Data 1234567 GB");
    EXPECT_EQ(texts.mwTicketNumber(-7), "Ticket #-7");
    EXPECT_EQ(texts.mwNetworkErrorWith(404), "Network error: 404");
    EXPECT_EQ(texts.mwVersionBuildWith(QStringLiteral("2.0.0"), 15), "Version: 2.0.0+15");
    // A null argument reads as empty text, and the rest of the template stays.
    EXPECT_EQ(texts.invalidPolicy(QString()), " is an invalid policy");
}

// The stored locale, else the platform's language and country, is loaded as it
// is: a locale that no catalog serves shows English rather than a neighbour's texts.
TEST(MessageLookup, StartUpLoadsTheStoredOrThePlatformLocaleAsItIs) {
    // A stored text wins even if no catalog serves it: "fr" on a Japanese platform stays "fr" and
    // shows English. Only a missing text or one that can't be split, such as "a_b_c_d", gives way
    // to the platform. "C" becomes "en_ISO" and is served by "en".
    const struct {
        std::optional<QString> stored;
        const char* platform;
        const char* name;
        const char* catalog;
    } cases[] = {
        {std::nullopt, "en_US", "en_US", "en"},   {std::nullopt, "zh_CN", "zh_CN", "zh_CN"},
        {std::nullopt, "ja_JP", "ja_JP", "ja"},   {std::nullopt, "ru_RU", "ru_RU", "ru"},
        {std::nullopt, "zh_TW", "zh_TW", "none"}, {std::nullopt, "zh_HK", "zh_HK", "none"},
        {std::nullopt, "zh_SG", "zh_SG", "none"}, {std::nullopt, "fr_FR", "fr_FR", "none"},
        {std::nullopt, "C", "en_ISO", "en"},      {"zh_CN", "en_US", "zh_CN", "zh_CN"},
        {"zh_Hant", "zh_CN", "zh_Hant", "zh_Hant"}, {"ru", "ja_JP", "ru", "ru"},
        {"en", "ja_JP", "en", "en"},              {"zh_cn", "en_US", "zh_CN", "zh_CN"},
        {"zh_TW", "en_US", "zh_TW", "none"},      {"fr", "ja_JP", "fr", "none"},
        {"a_b_c_d", "ja_JP", "ja_JP", "ja"},
    };
    for (const auto& c : cases) {
        // The script that Qt knows for a platform locale is left out here: "zh_TW" keeps that name
        // and doesn't become "zh_Hant_TW".
        loadAppLocalizations(c.stored, QLocale(QString::fromLatin1(c.platform)));
        EXPECT_EQ(currentLocaleName(), c.name) << c.stored.value_or("none").toStdString() << " " << c.platform;
        EXPECT_EQ(servingCatalog(), c.catalog) << c.name;
    }
}

// Follows the platform locale through to the texts shown. The two English rows get there
// differently: "en_GB" is served by the "en" catalog, while "zh_TW" has none and shows the English
// text of the accessor. The count 5 needs the Russian "many" form, "часов".
TEST(MessageLookup, APlatformLocaleOfJapaneseOrRussianShowsItsCatalogAndTraditionalChineseShowsEnglish) {
    const auto& texts = AppLocalizations::current();
    const struct {
        const char* platform;
        const char* settings;
        const char* hoursAgo;
    } cases[] = {
        {"ja_JP", "設定", "5時間前"},
        {"ru_RU", "Настройки", "5 часов назад"},
        {"zh_TW", "Settings", "5 hours ago"},
        {"en_GB", "Settings", "5 hours ago"},
    };
    for (const auto& c : cases) {
        loadAppLocalizations(std::nullopt, QLocale(QString::fromLatin1(c.platform)));
        EXPECT_EQ(texts.settings(), QString::fromUtf8(c.settings)) << c.platform;
        EXPECT_EQ(texts.hoursAgo(5), QString::fromUtf8(c.hoursAgo)) << c.platform;
    }
}
