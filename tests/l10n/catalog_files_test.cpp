// Checks of the catalog files themselves: every catalog carries exactly the
// English key set, each key in the same form with the same arguments.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

// Each name is both a file name and the value expected in that file's "locale" field. English is
// in the list, so the loops over it also compare English with itself.
const std::vector<std::string> kLocales{"en", "ja", "ru", "zh_CN", "zh_Hant"};
// The plural categories a catalog entry may use as member names; shapeOf() rejects others.
const std::set<std::string> kPluralForms{"zero", "one", "two", "few", "many", "other"};

// A file that cannot be opened gives an empty string, not an error. For a catalog the JSON parser
// then throws; for the list of keys it means an empty set, which the count in the last test
// exposes.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The parsed messages alone are not enough for the order checks: a json object sorts its keys and
// keeps one of each, so the file's own sequence is recorded beside it.
struct CatalogFile {
    std::string locale;
    std::vector<std::string> keysInFileOrder;  // duplicates kept, to be caught
    json messages;
};

CatalogFile readCatalog(const std::string& locale) {
    CatalogFile file;
    const auto collectKeys = [&](int depth, json::parse_event_t event, json& parsed) {
        // The parser reports members of the root, such as "locale", at depth 1, message keys at
        // depth 2, and names inside an entry, such as "args", at depth 3. Returning true keeps the
        // value in the result.
        if (event == json::parse_event_t::key && depth == 2) file.keysInFileOrder.push_back(parsed.get<std::string>());
        return true;
    };
    const json data = json::parse(readFile(VANTREL_L10N_DIR "/catalogs/" + locale + ".json"), collectKeys);
    file.locale = data.at("locale").get<std::string>();
    file.messages = data.at("messages");
    return file;
}

// Every text of an entry (simple text, template pieces, plural forms).
std::vector<std::string> textsOf(const json& entry) {
    std::vector<std::string> texts;
    const auto addPieces = [&](const json& pieces) {
        for (const auto& piece : pieces) {
            // Integers among the pieces are argument positions, not text, and are passed over.
            if (piece.is_string()) texts.push_back(piece.get<std::string>());
        }
    };
    if (entry.is_string()) texts.push_back(entry.get<std::string>());
    if (entry.is_object()) {
        for (const auto& [name, value] : entry.items()) {
            if (name != "args") addPieces(value);
        }
    }
    return texts;
}

// What must agree between catalogs: the form and the arguments.
std::string shapeOf(const std::string& key, const json& entry) {
    if (entry.is_string()) return "text";
    // EXPECT rather than ASSERT, because ASSERT can only be used in functions that return void.
    // For an entry of another type the at() below throws and ends the test.
    EXPECT_TRUE(entry.is_object()) << key;
    const json& args = entry.at("args");
    // The "other" form is what marks a plural, so a plural entry without it is treated as a
    // template and fails the check of its member names.
    const bool plural = entry.contains("other");
    for (const auto& [name, pieces] : entry.items()) {
        if (name == "args") continue;
        EXPECT_TRUE(plural ? kPluralForms.contains(name) : name == "text") << key << ": " << name;
        std::vector<int> used;
        for (const auto& piece : pieces) {
            EXPECT_TRUE(piece.is_string() || piece.is_number_integer()) << key;
            if (piece.is_number_integer()) used.push_back(piece.get<int>());
        }
        if (plural) {
            // A plural form may show its count, and nothing else.
            for (int position : used) EXPECT_EQ(position, 0) << key << ": " << name;
        } else {
            // Each argument exactly once, in their positional order.
            std::vector<int> expected(args.size());
            // For three arguments this expects 0, 1, 2. A template that swaps two, repeats one or
            // drops one fails, even if its language would prefer another order.
            for (int i = 0; i < int(args.size()); ++i) expected[i] = i;
            EXPECT_EQ(used, expected) << key;
        }
    }
    if (plural) {
        // The single argument is the count that selects the form.
        EXPECT_EQ(args.size(), 1u) << key;
    }
    // The result is the form's name followed by the arguments as JSON, so two shapes are equal
    // only if form and arguments both agree.
    return (plural ? "plural " : "template ") + args.dump();
}

std::set<std::string> keysWithoutAccessor() {
    std::set<std::string> keys;
    std::istringstream lines(readFile(VANTREL_L10N_DIR "/keys_without_accessor.txt"));
    for (std::string line; std::getline(lines, line);) {
        // Empty lines and lines starting with # are skipped; other lines are taken whole, so a
        // stray blank would become part of the key.
        if (!line.empty() && line[0] != '#') keys.insert(line);
    }
    return keys;
}

}  // namespace

TEST(CatalogFiles, EachCatalogListsItsKeysOnceInAscendingOrder) {
    for (const auto& locale : kLocales) {
        const CatalogFile file = readCatalog(locale);
        EXPECT_EQ(file.locale, locale);
        // Comparing neighbours with "less than" catches both faults at once, since a repeated key
        // is not less than itself. The order is by bytes, so capitals come before small letters.
        // Starting at 1 also covers an empty list.
        for (std::size_t i = 1; i < file.keysInFileOrder.size(); ++i) {
            EXPECT_LT(file.keysInFileOrder[i - 1], file.keysInFileOrder[i]) << locale;
        }
    }
}

TEST(CatalogFiles, EveryCatalogHasTheEnglishKeysWithTheSameArguments) {
    const CatalogFile english = readCatalog("en");
    // A fixed number, to be changed along with the catalogs whenever a key is added or removed.
    EXPECT_EQ(english.keysInFileOrder.size(), 1017u);
    std::map<std::string, std::string> englishShapes;
    for (const auto& [key, entry] : english.messages.items()) englishShapes[key] = shapeOf(key, entry);
    for (const auto& locale : kLocales) {
        const CatalogFile file = readCatalog(locale);
        // Compares sequences, not sets, so a key that is missing, extra or out of place fails.
        EXPECT_EQ(file.keysInFileOrder, english.keysInFileOrder) << locale;
        for (const auto& [key, entry] : file.messages.items()) {
            // Every catalog has its text for every key, read or not.
            ASSERT_FALSE(entry.is_null()) << locale << ": " << key;
            const std::string shape = shapeOf(key, entry);
            // A key that English lacks gets an empty shape here, which matches no real one and is
            // reported below.
            const std::string& englishShape = englishShapes[key];
            // Languages without plural forms give an English plural one template for every count.
            const std::string asTemplate = englishShape.starts_with("plural ")
                                               ? "template " + englishShape.substr(std::string("plural ").size())
                                               : englishShape;
            // The allowance goes one way: where English has a plural, another catalog may have a
            // template with the same arguments, but an English template may not become a plural.
            EXPECT_TRUE(shape == englishShape || shape == asTemplate) << locale << ": " << key << ": " << shape;
        }
    }
}

TEST(CatalogFiles, ChineseCatalogsHaveTheirOwnTextForEveryKey) {
    const json english = readCatalog("en").messages;
    for (const char* locale : {"zh_CN", "zh_Hant"}) {
        std::set<std::string> sameAsEnglish;
        // Kept in a variable because items() only refers to the object; looping over a temporary
        // would read it after its end.
        const json messages = readCatalog(locale).messages;
        for (const auto& [key, entry] : messages.items()) {
            EXPECT_FALSE(entry.is_null()) << locale << ": " << key;
            EXPECT_FALSE(entry.is_object() && entry.contains("other")) << locale << ": " << key << " is a plural";
            // Compares whole entries, so a template counts as untranslated only if its pieces and
            // arguments all equal the English ones.
            if (entry == english.at(key)) sameAsEnglish.insert(key);
        }
        // Exactly these two stay as in English. Comparing the full set also fails when one of them
        // gets a translation, so the list cannot go stale.
        EXPECT_EQ(sameAsEnglish, (std::set<std::string>{"fallback", "url"})) << locale;
    }
}

namespace {

std::size_t codePoints(const std::string& utf8) {
    std::size_t count = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are not counted: the three bytes of 天
    // add 1.
    for (unsigned char c : utf8) count += (c & 0xC0) != 0x80;
    return count;
}

}  // namespace

// The traditional base and account texts are the simplified ones written in
// traditional characters, so the two stay alike piece by piece; the service
// texts are worded on their own, with full-width punctuation outside markup.
TEST(CatalogFiles, TraditionalChineseFollowsTheSimplifiedCatalog) {
    const json simplified = readCatalog("zh_CN").messages;
    const json traditional = readCatalog("zh_Hant").messages;
    for (const auto& [key, entry] : traditional.items()) {
        if (key.starts_with("mw")) {
            // These hold markup whose style attributes need plain colons and semicolons.
            if (key.starts_with("mwOauthSuccessHtml")) continue;
            for (const auto& text : textsOf(entry)) {
                EXPECT_EQ(text.find_first_of(",:;()?"), std::string::npos) << key << ": " << text;
            }
            continue;
        }
        const json& other = simplified.at(key);
        // The assertions on form and number of pieces come first because the loop indexes both
        // lists with the same i.
        ASSERT_EQ(entry.is_string(), other.is_string()) << key;
        // A simple text is wrapped as a list of one piece, so texts and templates share the loop
        // below.
        const json pieces = entry.is_string() ? json::array({entry}) : entry.at("text");
        const json otherPieces = other.is_string() ? json::array({other}) : other.at("text");
        ASSERT_EQ(pieces.size(), otherPieces.size()) << key;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            if (pieces[i].is_string()) {
                ASSERT_TRUE(otherPieces[i].is_string()) << key;
                // Equal length in characters stands for a character-by-character conversion: 详情
                // and 詳情 both count 2. A reworded text of another length fails, one of the same
                // length does not.
                EXPECT_EQ(codePoints(pieces[i].get<std::string>()), codePoints(otherPieces[i].get<std::string>()))
                    << key << ": " << pieces[i] << " / " << otherPieces[i];
            } else {
                // An argument position has to stand at the same place in both.
                EXPECT_EQ(pieces[i], otherPieces[i]) << key;
            }
        }
    }
}

TEST(CatalogFiles, TextsHoldLineBreaksButNoBackslashes) {
    for (const auto& locale : kLocales) {
        const CatalogFile file = readCatalog(locale);
        for (const auto& [key, entry] : file.messages.items()) {
            // Parsing has already resolved the escapes, so a backslash left here means one was
            // escaped twice in the file.
            for (const auto& text : textsOf(entry)) EXPECT_EQ(text.find('\\'), std::string::npos) << locale << ": " << key;
        }
    }
    // Texts of several lines keep their breaks in every language.
    for (const auto& locale : kLocales) {
        const json messages = readCatalog(locale).messages;
        for (const char* key : {"dataCollectionContent", "locationPermissionGuide", "mwAboutTagline", "mwFeedbackBodyWith",
                                "mwGlobalModeDialog2", "mwNoTicketsHint", "mwPayHereOrScanHint",
                                "mwPaymentOpenedInBrowserHint", "mwScanWithPhoneHint"}) {
            bool hasLineBreak = false;
            // One piece with a break is enough, since templates spread their text over several
            // pieces.
            for (const auto& text : textsOf(messages.at(key))) hasLineBreak |= text.find('\n') != std::string::npos;
            EXPECT_TRUE(hasLineBreak) << locale << ": " << key;
        }
    }
}

TEST(CatalogFiles, AccessorsCoverAllButTheListedKeys) {
    const json english = readCatalog("en").messages;
    const auto without = keysWithoutAccessor();
    // A listed key that was removed from the catalogs has to leave the list too.
    for (const auto& key : without) EXPECT_TRUE(english.contains(key)) << key;
    // With the 1017 keys counted above, 845 leaves 172 listed. Giving a listed key its accessor
    // means taking it off the list and raising this number.
    EXPECT_EQ(english.size() - without.size(), 845u);
}
