// The support page's address, the bridge's message rules and the installer
// sheet's texts.

#include <gtest/gtest.h>

#include "views/support/support_logic.h"

using namespace vantrel;
using namespace vantrel::support;

namespace {

const QUrl kPage(QStringLiteral("https://help.marlowen.example/cs.html"));

TEST(SupportLogicTest, ThePageAddressCarriesEmbedAndTheEmailOnlyWhenThereIsOne) {
    struct Case {
        QString email;
        bool embed;
        const char* expected;
    };
    const Case cases[] = {
        {QStringLiteral("a@b.example"), true, "https://help.marlowen.example/cs.html?embed=1&email=a%40b.example"},
        {QStringLiteral("a@b.example"), false, "https://help.marlowen.example/cs.html?embed=0&email=a%40b.example"},
        {QString(), true, "https://help.marlowen.example/cs.html?embed=1"},
        {QStringLiteral("x+y&z=1@b.example"), true, "https://help.marlowen.example/cs.html?embed=1&email=x%2By%26z%3D1%40b.example"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Compared fully encoded, since the default text form of a QUrl may show some escapes
        // decoded and hide a difference.
        EXPECT_EQ(csUri(kPage, c.email, c.embed).toString(QUrl::FullyEncoded), QString::fromLatin1(c.expected));
    }
    // An earlier query is replaced, not extended.
    EXPECT_EQ(csUri(QUrl(QStringLiteral("https://h.example/cs.html?old=1")), QString(), false).toString(),
              QStringLiteral("https://h.example/cs.html?embed=0"));
    // The port of the base address is kept; only the page's path is added.
    EXPECT_EQ(supportPage(QUrl(QStringLiteral("https://h.example:8443"))).toString(), QStringLiteral("https://h.example:8443/cs.html"));
}

TEST(SupportLogicTest, OriginsAreWrittenAsABrowserWritesThem) {
    struct Case {
        const char* url;
        const char* origin;
    };
    // The host is lowercased, the scheme's default port is dropped (443 for https), another port
    // stays, and an IPv6 host keeps its brackets. A file address has no web origin and gives an
    // empty string.
    const Case cases[] = {
        {"https://Help.Example/cs.html?x=1", "https://help.example"},
        {"https://help.example:443/cs.html", "https://help.example"},
        {"https://help.example:8443/cs.html", "https://help.example:8443"},
        {"http://127.0.0.1:8080/cs.html", "http://127.0.0.1:8080"},
        {"http://[::1]:8080/cs.html", "http://[::1]:8080"},
        {"file:///cs.html", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(originOf(QUrl(QString::fromLatin1(c.url))), QString::fromLatin1(c.origin)) << c.url;
}

TEST(SupportLogicTest, OnlyThePagesOwnOriginIsHeardAndOpenTakesHttpAndHttpsOnly) {
    using K = CsAction::Kind;
    const QString own = QStringLiteral("https://help.marlowen.example");
    struct Case {
        const char* message;
        QString origin;
        K kind;
        const char* url;
    };
    const Case cases[] = {
        {"close", own, K::close, ""},
        {"feedback", own, K::feedback, ""},
        {"open:https://marlowen.example/guide", own, K::open, "https://marlowen.example/guide"},
        {"open:http://marlowen.example/a?b=c", own, K::open, "http://marlowen.example/a?b=c"},
        {"open:file:///x", own, K::ignore, ""},
        {"open:javascript:x", own, K::ignore, ""},
        {"open:JavaScript:alert(1)", own, K::ignore, ""},
        {"open:data:text/html,hi", own, K::ignore, ""},
        {"open:", own, K::ignore, ""},
        {"open:https://", own, K::ignore, ""},
        {"open:ht tp://bad", own, K::ignore, ""},
        {"Close", own, K::ignore, ""},
        {" close", own, K::ignore, ""},
        {"something", own, K::ignore, ""},
        {"close", QStringLiteral("https://evil.example"), K::ignore, ""},
        {"feedback", QStringLiteral("https://help.marlowen.example:8443"), K::ignore, ""},
        {"open:https://marlowen.example", QStringLiteral("http://help.marlowen.example"), K::ignore, ""},
        {"close", QStringLiteral("null"), K::ignore, ""},
        {"close", QString(), K::ignore, ""},
    };
    for (const Case& c : cases) {
        // Several rows share the message "close", so the trace names the origin as well.
        SCOPED_TRACE(std::string(c.message) + " from " + c.origin.toStdString());
        const CsAction action = csAction(QString::fromLatin1(c.message), c.origin, kPage);
        EXPECT_EQ(action.kind, c.kind);
        // An ignored "open:" must not hand its address on: the URL is filled for the open kind and
        // empty otherwise.
        EXPECT_EQ(action.url, c.kind == K::open ? QUrl(QString::fromLatin1(c.url)) : QUrl());
    }
    // Without a support page nothing is heard.
    EXPECT_EQ(csAction(QStringLiteral("close"), QString(), QUrl()).kind, K::ignore);
}

// The web engine aborts the process when it starts as the superuser with its
// sandbox on: only the user's own opt-out lets the view be made then.
TEST(SupportLogicTest, AWebViewIsRefusedWhereTheWebEngineWouldEndTheProcess) {
    struct Case {
        const char* name;
        // In order: whether the web view was built in, whether the process runs as the superuser,
        // the sandbox opt-out value, the engine's flag string and the program's arguments.
        WebViewEnvironment environment;
        bool refused;
    };
    const QStringList app{QStringLiteral("vantrel")};
    // An opt-out of "0" or an empty one does not count as set. The flag string is split into whole
    // words, so a double space is harmless and "--no-sandboxes" is no match. On the command line
    // the flag counts only after "--webEngineArgs", where the engine itself would take it.
    const Case cases[] = {
        {"a user", {true, false, {}, {}, app}, false},
        {"built without the web view", {false, false, {}, {}, app}, true},
        {"root", {true, true, {}, {}, app}, true},
        {"root, sandbox opt-out", {true, true, QStringLiteral("1"), {}, app}, false},
        {"root, opt-out switched off", {true, true, QStringLiteral("0"), {}, app}, true},
        {"root, empty opt-out", {true, true, QStringLiteral(""), {}, app}, true},
        {"root, flag among others", {true, true, {}, QStringLiteral("--disable-gpu  --no-sandbox"), app}, false},
        {"root, a look-alike flag", {true, true, {}, QStringLiteral("--no-sandboxes"), app}, true},
        {"root, engine argument", {true, true, {}, {}, {"vantrel", "--webEngineArgs", "--no-sandbox"}}, false},
        {"root, the app's own argument", {true, true, {}, {}, {"vantrel", "--no-sandbox"}}, true},
    };
    // Just the presence of a refusal text is compared, so its wording can change freely.
    for (const Case& c : cases) EXPECT_EQ(!webViewRefusal(c.environment).isEmpty(), c.refused) << c.name;
}

TEST(SupportLogicTest, TheSheetTellsItsStageAndPercent) {
    EXPECT_EQ(installTitle(WinInstallStage::downloading), QStringLiteral("Downloading update"));
    EXPECT_EQ(installTitle(WinInstallStage::launching), QStringLiteral("Opening the installer…"));
    EXPECT_EQ(installTitle(WinInstallStage::error), QStringLiteral("Download failed"));
    // Rounded to the nearest whole percent: 0.426 is 42.6 and gives 43%, 0.004 is 0.4 and gives
    // 0%. A negative progress is held at 0%.
    const std::pair<double, const char*> percents[] = {{0.0, "0%"}, {0.004, "0%"}, {0.426, "43%"}, {1.0, "100%"}, {-1, "0%"}};
    for (const auto& [p, text] : percents) EXPECT_EQ(percentText(p), QString::fromLatin1(text)) << p;
    // A fresh state already counts as downloading, at zero progress and with no error.
    EXPECT_EQ(WinInstallState{}.toString(), QStringLiteral("WinInstallState(stage: WinInstallStage.downloading, progress: 0.0, error: null)"));
}

}  // namespace
