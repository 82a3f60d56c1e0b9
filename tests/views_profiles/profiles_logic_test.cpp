/*
 * Exercises the profile pages' helper functions and the code highlighter with literal inputs, so
 * no database, server or page model is needed. Where a test uses a table, a scoped trace names the
 * failing row. Results are compared exactly, including the order of menu entries and tokens. Only
 * the script comment checks depend on call order, because a flag carries the open comment from one
 * line to the next.
 */
#include <gtest/gtest.h>

#include <QTextDocument>

#include "views/profiles/code_highlighter.h"
#include "views/profiles/profiles_logic.h"

using namespace vantrel;

// Reserved characters are dropped, not replaced: "../../etc/passwd" loses its three slashes and
// becomes "....etcpasswd". Outer spaces and trailing dots go too, while leading dots stay. A label
// with nothing left, such as "///" or "..", gives the fallback passed as second argument.
TEST(ProfilesLogic, AnExportNameCarriesNoPathOrReservedCharacter) {
    struct Case {
        QString label;
        QString name;
    };
    const Case cases[] = {
        {"Home", "Home"},
        {"../../etc/passwd", "....etcpasswd"},
        {"..\\..\\Windows\\win.ini", "....Windowswin.ini"},
        {"a:b*c?d\"e<f>g|h", "abcdefgh"},
        {"C:\\Users\\x", "CUsersx"},
        {"tab\there\nnewline", "tabherenewline"},
        {"  trailing dots...  ", "trailing dots"},
        {"日本 节点 🚀", "日本 节点 🚀"},
        {"///", "42"},
        {"..", "42"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label.toStdString());
        const QString name = exportFileName(c.label, "42");
        EXPECT_EQ(name, c.name);
        // Kept apart from the table, so a mistaken expected name in a row still cannot let a
        // separator through.
        EXPECT_FALSE(name.contains('/') || name.contains('\\'));
    }
}

TEST(ProfilesLogic, TheFindTextSaysNoneOrTheMatchOfTheCount) {
    // The position is zero-based and shown one-based, so 1 of 3 reads "2/3". Without a position
    // the fallback text is shown even when the count is 3.
    EXPECT_EQ(findResultText(std::nullopt, 0, "none"), "none");
    EXPECT_EQ(findResultText(std::nullopt, 3, "none"), "none");
    EXPECT_EQ(findResultText(1, 3, "none"), "2/3");
    EXPECT_EQ(findResultText(0, 1, "none"), "1/1");
}

TEST(ProfilesLogic, SaveIsEnabledOnceTheTextOrTheTitleDiffers) {
    EXPECT_FALSE(editorSaveEnabled("a: 1", "a: 1", "T", "T"));
    EXPECT_TRUE(editorSaveEnabled("a: 2", "a: 1", "T", "T"));
    EXPECT_TRUE(editorSaveEnabled("a: 1", "a: 1", "T2", "T"));
    // 25 characters are cut to 20; a shorter title comes back unchanged.
    EXPECT_EQ(limitEditorTitle(QString(25, 'x')).size(), 20);
    EXPECT_EQ(limitEditorTitle("short"), "short");
}

// Copy needs a selection, paste and cut need a writable editor, and cut needs both. selectAll
// appears only for a partial selection: 4 of 10 offers it, 0 of 10 and 10 of 10 do not.
TEST(ProfilesLogic, TheContextMenuOffersWhatTheSelectionAllows) {
    struct Case {
        int selected;
        int length;
        bool readOnly;
        QStringList entries;
    };
    const Case cases[] = {
        {0, 10, false, {"paste"}},
        {0, 10, true, {}},
        {4, 10, false, {"copy", "paste", "cut", "selectAll"}},
        {10, 10, false, {"copy", "paste", "cut"}},
        {4, 10, true, {"copy", "selectAll"}},
        {10, 10, true, {"copy"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.selected << "/" << c.length << (c.readOnly ? " read-only" : ""));
        EXPECT_EQ(editorContextEntries(c.selected, c.length, c.readOnly), c.entries);
    }
}

TEST(ProfilesLogic, FieldsAndImportUrlsAreChecked) {
    EXPECT_EQ(importUrlError(""), "Value cannot be empty");
    EXPECT_EQ(importUrlError("example.com/a"), "Value must be a url");
    EXPECT_EQ(importUrlError("file:///etc/passwd"), "Value must be a url");
    EXPECT_EQ(importUrlError("javascript:alert(1)"), "Value must be a url");
    EXPECT_EQ(importUrlError("https://"), "Value must be a url");
    EXPECT_EQ(importUrlError("https://example.com/a.js"), std::nullopt);
    EXPECT_EQ(importUrlError("ftp://example.com/a.js"), std::nullopt);

    EXPECT_EQ(profileNameError(""), "Please input the profile name");
    EXPECT_EQ(profileNameError("a"), std::nullopt);
    EXPECT_EQ(profileUrlError(""), "Please input the profile URL");
    EXPECT_EQ(profileUrlError("nota url"), "Please input a valid profile URL");
    EXPECT_EQ(profileUrlError("http://127.0.0.1:1/s"), std::nullopt);
    EXPECT_EQ(profileIntervalError(""), "Please enter the auto update interval time");
    EXPECT_EQ(profileIntervalError("12a"), "Please input a valid interval time format");
    EXPECT_EQ(profileIntervalError("1.5"), "Please input a valid interval time format");
    // Any whole number passes here, zero and negatives included; only the format is checked.
    for (const char* passes : {"12", "0", "-5"}) EXPECT_EQ(profileIntervalError(passes), std::nullopt) << passes;
}

TEST(ProfilesLogic, TheFileRowGivesSizeAndAge) {
    const QDateTime now = QDateTime::currentDateTime();
    // 1536 / 1024 gives 1.5KB and 180 seconds give 3 minutes. The current time is passed in, so
    // the run's speed cannot change the age.
    EXPECT_EQ(fileInfoDesc(1536, now.addSecs(-180), now), "1.5KB  ·  3 minutes ago");
    EXPECT_EQ(fileInfoDesc(0, now, now), "0B  ·  Just now");
}

// A token is start, length and kind. In "mixed-port: 7890" the key covers columns 0 to 9, the
// colon and space get no token, and the number starts at 12.
TEST(CodeHighlighter, YamlLinesGetKeysStringsNumbersAndComments) {
    using K = CodeHighlighter::Kind;
    using T = CodeHighlighter::Token;
    EXPECT_EQ(CodeHighlighter::tokens(K::yaml, "mixed-port: 7890", false),
              (std::vector<T>{{0, 10, "key"}, {12, 4, "number"}}));
    EXPECT_EQ(CodeHighlighter::tokens(K::yaml, "  # a comment: here", false), (std::vector<T>{{2, 17, "comment"}}));
    // The # at column 14 lies inside the quotes and stays part of the string; the one at 18 starts
    // the comment.
    EXPECT_EQ(CodeHighlighter::tokens(K::yaml, "  - name: \"HK #1\" # c", false),
              (std::vector<T>{{2, 1, "punct"}, {4, 4, "key"}, {10, 7, "string"}, {18, 3, "comment"}}));
    EXPECT_EQ(CodeHighlighter::tokens(K::yaml, "allow-lan: true", false),
              (std::vector<T>{{0, 9, "key"}, {11, 4, "literal"}}));
    EXPECT_EQ(CodeHighlighter::tokens(K::yaml, "  - DOMAIN-SUFFIX,example.com,Proxy", false),
              (std::vector<T>{{2, 1, "punct"}, {4, 31, "string"}}));
    // Script comments run over lines.
    bool open = false;
    // The third argument says whether the line starts inside a comment, and the last one reports
    // whether it ends inside one.
    EXPECT_EQ(CodeHighlighter::tokens(K::javaScript, "const a = 1; /* x", false, &open),
              (std::vector<T>{{0, 5, "keyword"}, {10, 1, "number"}, {13, 4, "comment"}}));
    EXPECT_TRUE(open);
    EXPECT_EQ(CodeHighlighter::tokens(K::javaScript, "y */ return", true, &open),
              (std::vector<T>{{0, 4, "comment"}, {5, 6, "keyword"}}));
    EXPECT_FALSE(open);
    // Both are quoted, but the one followed by a colon is a key. The lengths include the quotes.
    EXPECT_EQ(CodeHighlighter::tokens(K::json, "{\"a\": \"b\", \"n\": null}", false),
              (std::vector<T>{{1, 3, "key"}, {6, 3, "string"}, {11, 3, "key"}, {16, 4, "literal"}}));
}
