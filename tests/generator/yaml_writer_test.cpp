#include <gtest/gtest.h>

#include "generator/yaml_writer.h"
#include "models/dns.h"
#include "support/test_support.h"
#include "yaml_json.h"

using namespace vantrel;

// Keys come out in the order of the input, not sorted, and 2.0 keeps its fraction so that it reads
// back as a floating-point number rather than an integer.
TEST(YamlWriter, BlockLayoutWithQuotedTexts) {
    const Json data = Json::parse(R"({
        "mixed-port": 27890, "allow-lan": false, "mode": "rule", "ratio": 1.5, "whole": 2.0, "none": null,
        "empty-text": "", "empty-list": [], "empty-map": {},
        "tun": {"enable": true, "dns-hijack": ["any:53"]},
        "proxies": [{"name": "a \"quoted\" \\ one", "port": 443}, [1, 2]],
        "script": "line1\nline2\n", "note": "x\ny"
    })");
    // The block header records how the text ends: "|" for one final line break, "|-" for none. A
    // list inside a list starts on its parent's dash line, hence "- - 1", and the next inner item
    // lines up below it.
    EXPECT_EQ(yaml().encode(data).toStdString(),
              "mixed-port: 27890\n"
              "allow-lan: false\n"
              "mode: \"rule\"\n"
              "ratio: 1.5\n"
              "whole: 2.0\n"
              "none: null\n"
              "empty-text: \"\"\n"
              "empty-list: []\n"
              "empty-map: {}\n"
              "tun:\n"
              "  enable: true\n"
              "  dns-hijack:\n"
              "    - \"any:53\"\n"
              "proxies:\n"
              "  - name: \"a \\\"quoted\\\" \\\\ one\"\n"
              "    port: 443\n"
              "  - - 1\n"
              "    - 2\n"
              "script: |\n"
              "  line1\n"
              "  line2\n"
              "note: |-\n"
              "  x\n"
              "  y\n");
}

TEST(YamlWriter, KeysAreQuotedOnlyWhereAReaderCouldMisreadThem) {
    // The pair's second half says whether quotes are needed. Position often decides: "a: b" would
    // split into key and value, but "a:b" has no blank after the colon and stays bare; "a #b"
    // would start a comment, "a#b" would not.
    const std::vector<std::pair<QString, bool>> cases = {
        {"mixed-port", false}, {"example.com", false}, {"*.example.com", true}, {"true", true}, {"NULL", true},
        {"~", true},           {"-", true},            {"- a", true},          {"? a", true},  {"a:", true},
        {"a: b", true},        {"a:b", false},         {"a #b", true},         {"a#b", false}, {"443", true},
        {"1.5", true},         {"0x1F", true},         {" lead", true},        {"trail ", true}, {"", true},
        {"[x]", true},         {"%tag", true},         {"@home", true},        {"+", false},
        {"Null", true},        {"False", true},        {"nullable", false},
        // What a YAML 1.1 reader takes for a boolean, a number in base 60, a
        // date, a merge or a default value.
        {"yes", true},         {"Off", true},          {"ON", true},           {"y", true},    {"N", true},
        {"12:30", true},       {"-1:30:00", true},     {"190:20:30.15", true}, {"2001-12-14", true},
        {"2001-12-14t21:59:43.10-05:00", true},        {"2001-12-14 21:59:43.10 -5", true},
        {"0b1010", true},      {"+0x_1F", true},       {"1_000", true},        {"1.", true},   {"1.2.3", true},
        {"<<", true},          {"=", true},
        {"yesterday", false},  {"online", false},      {"12:30pm", false},     {"1:2:3a", false}, {"2001-12-14x", false},
        {"a<<", false},        {"v1.2", false},        {"no-resolve", false},  {"ny", false},
        // A bare tag, quote or reserved character would not read back at all.
        {"!tag", true},        {"'q", true},           {"\"q", true},          {"`q", true},   {"a\nb", true},
        {"a\x01b", true},      {"-\ta", true},         {"-a", false},          {"a\tb", false},
        // A document marker at the start of a top-level line.
        {"--- a", true},       {"...", true},          {"---a", false},
    };
    // The rule is tested directly here; the encode call after it shows that the writer applies it
    // to nested keys, while the values beside them are quoted regardless.
    for (const auto& [key, quote] : cases) EXPECT_EQ(yamlKeyNeedsQuotes(key), quote) << key.toStdString();
    EXPECT_EQ(yaml().encode(Json::parse(R"({"hosts": {"*.lan": "10.0.0.1", "router": ["a", "b"]}})")).toStdString(),
              "hosts:\n  \"*.lan\": \"10.0.0.1\"\n  router:\n    - \"a\"\n    - \"b\"\n");
}

TEST(YamlWriter, TheSameInputGivesTheSameBytes) {
    const Json data = Json::parse(R"({"b": 1, "a": {"z": [true, "t"], "y": null}})");
    // Dumping and parsing again gives an equal value held in a new object, so the bytes may depend
    // on nothing but the content, key order included.
    EXPECT_EQ(yaml().encode(data), yaml().encode(parseJson(dumpJson(data))));
    EXPECT_EQ(yaml().encode(Json::array()).toStdString(), "[]\n");
}

// Whatever the writer writes, a YAML reader (the stand-in core's) reads back
// as the same value, texts a literal block cannot carry included.
TEST(YamlWriter, EveryTextAndKeyReadsBackAsWritten) {
    // Chosen for what a literal block can lose: leading blanks that look like indentation, several
    // or no final breaks, carriage returns and control characters. The last rows would change type
    // if written bare.
    const std::vector<std::string> texts = {
        "plain",        "with \"quotes\" and \\", "a\nb",          "ends\n",        "two breaks\n\n",
        "\n",           "\n\n",                    "\nleading",      " lead\nx",      "\tlead\nx",
        "x\n lead",     "x\n\n  y\n",               "crlf\r\nline",  "cr\ronly",       "bell\x07",
        "del\x7f",      "c1 \xc2\x85 nel",          "tab\tinside",    "# not a comment", "--- not a document",
        "trailing \n  ", "é ü 中文 🚀",                "- item",          "key: value",      "|",
        "yes",          "off",                     "12:30",          "<<",              "2001-12-14",
    };
    Json data = Json::object();
    Json list = Json::array();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // Each text is tried in three places, as a value, as a key and as a list item, since
        // quoting and indentation differ between them.
        data["text-" + std::to_string(i)] = texts[i];
        data[texts[i]] = i;  // the same texts as keys
        list.push_back(texts[i]);
    }
    data["list"] = list;
    // Puts a block text two lists deep and a line break into a key, which has to be escaped
    // because a bare or literal form would end the key's line.
    data["nested"] = Json::array({Json::array({"a\nb", Json::object({{"k", "x\n\n"}})}), Json::object({{"k\n", {1, 2}}})});
    // Holds the largest signed and unsigned 64-bit integers; passing either through a double would
    // change its last digits.
    data["numbers"] = Json::array({0, -7, 9223372036854775807LL, 18446744073709551615ULL, 1.5, true, false, nullptr});
    // Keys longer written than a reader takes for a plain "key:" line, with
    // every kind of value after them.
    const std::string escaped = "p" + std::string(300, '\x7f');
    // YAML limits a key on a plain "key:" line to 1024 characters. At four written characters per
    // escape, the form \x01 takes further down, the 300 control characters become 1200 although
    // only 301 are held.
    data[escaped] = true;
    data[std::string(1500, 'k')] = Json::object({{"a", "x\ny"}, {"b", Json::array({1, 2})}});
    data["nested"][1][std::string(2000, 'n')] = Json::array({Json::object({{"c", 1}})});
    data[escaped + "\n"] = "x\ny\n";

    const QString text = yaml().encode(data);
    Json read;
    // Stops here if the text cannot be read, since comparing an unset value would only hide the
    // real error; the written text is printed for diagnosis.
    ASSERT_NO_THROW(read = standin::yamlToJson(text.toStdString())) << text.toStdString();
    EXPECT_EQ(read, data) << text.toStdString();
}

// What starts the whole text reads back too.
TEST(YamlWriter, TheFirstValueReadsBackAsWritten) {
    std::vector<Json> values;
    // Inside a block these lines must be indented even at the top level: "---" or "..." in the
    // first column would end the document.
    for (const std::string text : {"a\nb", "a\n---\nb", "ends\n...\n", "\n"}) values.push_back(Json(text));
    // The key starts with a byte order mark, which a reader would drop at the very start of the
    // text unless it is escaped or quoted.
    values.push_back(Json::object({{"\xEF\xBB\xBFkey", 1}}));
    for (const Json& value : values) {
        const QString written = yaml().encode(value);
        EXPECT_EQ(standin::yamlToJson(written.toStdString()), value) << written.toStdString();
    }
}

TEST(YamlWriter, TextsTheLiteralBlockCarriesKeepItsLayout) {
    // "|+" keeps every final break, so it is needed for two breaks and for a text that is nothing
    // but a break. The last two are quoted instead: a reader turns \r\n into \n inside a block,
    // and a leading blank would count as indentation.
    const Json data = Json::parse(R"({"one": "a\n\nb\n\n", "none": "\n", "crlf": "a\r\nb", "lead": " x\ny"})");
    EXPECT_EQ(yaml().encode(data).toStdString(),
              "one: |+\n"
              "  a\n"
              "  \n"
              "  b\n"
              "  \n"
              "none: |+\n"
              "  \n"
              "crlf: \"a\\r\\nb\"\n"
              "lead: \" x\\ny\"\n");
}

// The text is written into a buffer sized from a guess; values written much
// longer than they are held (escapes, long numbers, lines indented deep)
// must still come out whole.
TEST(YamlWriter, ValuesWrittenLongerThanTheyAreHeldComeOutWhole) {
    // Every byte held becomes four characters, so 10000 turn into 40000, plus two quotes and the
    // final line break.
    const std::string controls(10000, '\x01');
    std::string expected = "\"";
    for (std::size_t i = 0; i < controls.size(); ++i) expected += "\\x01";
    expected += "\"\n";
    EXPECT_EQ(yaml().encode(Json(controls)).toStdString(), expected);

    // As a list item the same text gains only the "- " in front, two bytes.
    EXPECT_EQ(yaml().encode(Json::array({Json(controls)})).toUtf8().size(), qsizetype(expected.size() + 2));

    Json numbers = Json::array();
    std::string listed;
    for (int i = 0; i < 1000; ++i) {
        numbers.push_back(18446744073709551615ULL);
        listed += (i ? "\n- " : "- ") + std::string("18446744073709551615");
    }
    EXPECT_EQ(yaml().encode(numbers).toStdString(), listed + "\n");

    // One x and 2000 line breaks, 41 maps deep. With two blanks per level, on empty lines too,
    // each line carries 82 blanks, so about 2000 characters held become some 166000 written.
    Json deep = Json::object({{"k", std::string(2000, '\n').insert(0, "x")}});
    for (int level = 0; level < 40; ++level) deep = Json::object({{"k", deep}});
    const QString text = yaml().encode(deep);
    EXPECT_EQ(standin::yamlToJson(text.toStdString()), deep);
}

TEST(YamlWriter, BinaryDataCannotBeWritten) {
    // JSON's binary type has no counterpart in this writer, and it reports that with an exception
    // instead of leaving the value out.
    EXPECT_THROW(yaml().encode(Json::binary({1, 2})), FormatError);
}

TEST(YamlWriter, RecordsAreWrittenInTheBackgroundAsTheirJson) {
    Dns dns;
    dns.nameserver = {QStringLiteral("https://dns.example/dns-query")};
    // Accepts a record as well as a plain Json value; for the record the reference is its own
    // toJson().
    EXPECT_EQ(test::runTask(encodeYamlTask(dns)), yaml().encode(dns.toJson()));
    EXPECT_EQ(test::runTask(encodeYamlTask(Json::parse(R"({"a": [1]})"))), "a:\n  - 1\n");
}
