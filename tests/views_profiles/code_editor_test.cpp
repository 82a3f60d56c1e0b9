#include <gtest/gtest.h>

#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextCursor>
#include <QTextDocument>

#include "l10n/qml/l10n_singleton.h"
#include "profiles_rig.h"
#include "views/profiles/code_highlighter.h"
#include "widgets/quick_fixture.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

// The editor as its page opens it: a document with the opening text.
struct EditorRig {
    explicit EditorRig(const QString& content, const QString& title = "Home") {
        // Laid out, as the text item's document is: only then does it report its changes.
        document.documentLayout();
        model.setInitialTitle(title);
        model.attachDocument(&document);
        model.setContent(content);
    }
    void type(const QString& text) {
        QTextCursor cursor(&document);
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(text);
    }
    QTextDocument document;
    CodeEditorModel model;
};

}  // namespace

TEST(CodeEditor, SaveFollowsTheTextAndTheTitleAndUndoComesBack) {
    EditorRig e("a: 1\n");
    EXPECT_FALSE(e.model.saveEnabled()) << "as opened";
    EXPECT_FALSE(e.model.canUndo()) << "the opening text cannot be undone away";
    e.type("b: 2\n");
    EXPECT_TRUE(e.model.saveEnabled());
    EXPECT_TRUE(e.model.canUndo());
    e.model.undo();
    EXPECT_EQ(e.model.text(), "a: 1\n");
    EXPECT_FALSE(e.model.saveEnabled());
    EXPECT_TRUE(e.model.canRedo());
    e.model.redo();
    EXPECT_TRUE(e.model.saveEnabled());
    e.model.undo();

    e.model.setTitle("Other");
    EXPECT_TRUE(e.model.saveEnabled());
    e.model.setTitle("Home");
    EXPECT_FALSE(e.model.saveEnabled());
    // A 21st character is refused.
    e.model.setTitle(QString(21, 'x'));
    EXPECT_EQ(e.model.title(), QString(20, 'x'));
}

TEST(CodeEditor, ALateTextReplacesTheLoadingAndCannotBeUndoneAway) {
    QTextDocument document;
    document.documentLayout();
    CodeEditorModel model;
    model.setReadOnly(true);
    model.attachDocument(&document);
    EXPECT_FALSE(model.loaded());
    model.setContent("mixed-port: 7890\n");
    EXPECT_TRUE(model.loaded());
    EXPECT_FALSE(model.canUndo());
    model.undo();
    EXPECT_EQ(model.text(), "mixed-port: 7890\n");
    EXPECT_EQ(model.contextEntries(0, 17), QStringList{}) << "read-only, nothing selected: no menu";
}

TEST(CodeEditor, FindCountsMatchesAndSaysWhereItIs) {
    EditorRig e("proxy-providers: {}\nproxies:\n  - name: a\nproxy-groups:\n  - name: Proxy\n");
    e.model.openFind(QString(), 0);
    EXPECT_TRUE(e.model.findOpen());
    EXPECT_EQ(e.model.resultText(), "none");
    e.model.setFindPattern("nothing here");
    EXPECT_EQ(e.model.resultText(), "none");
    EXPECT_EQ(e.model.matchCount(), 0);

    e.model.setFindPattern("proxy");
    EXPECT_EQ(e.model.matchCount(), 3);
    EXPECT_EQ(e.model.resultText(), "1/3");
    e.model.findNext();
    EXPECT_EQ(e.model.resultText(), "2/3");
    EXPECT_EQ(e.model.matchStart(), e.model.text().indexOf("proxy-groups"));
    EXPECT_EQ(e.model.matchLength(), 5);
    e.model.findPrevious();
    e.model.findPrevious();
    EXPECT_EQ(e.model.resultText(), "3/3") << "wraps around";

    e.model.setCaseSensitive(true);
    EXPECT_EQ(e.model.matchCount(), 2);
    e.model.setRegex(true);
    e.model.setFindPattern("name: \\w+");
    EXPECT_EQ(e.model.matchCount(), 2);
    e.model.setFindPattern("([");  // not a valid expression: no match, no error
    EXPECT_EQ(e.model.resultText(), "none");

    // A one-line selection starts the search; closing clears it.
    e.model.setRegex(false);
    e.model.openFind("name", 0);
    EXPECT_EQ(e.model.findPattern(), "name");
    EXPECT_EQ(e.model.matchCount(), 2);
    e.model.closeFind();
    EXPECT_FALSE(e.model.findOpen());
    EXPECT_EQ(e.model.matchCount(), 0);
}

TEST(CodeEditor, ImportsReplaceTheTextAsOneStepAndFailuresChangeNothing) {
    ProfilesRig w;
    EditorRig e("const main = (config) => {\n  return config;\n}");
    e.model.setLanguage("javaScript");
    EXPECT_EQ(e.model.importUrlError(""), "Value cannot be empty");
    EXPECT_EQ(e.model.importUrlError("not a url"), "Value must be a url");
    EXPECT_EQ(e.model.importUrlError("https://example.com/s.js"), "");

    // Not a URL: nothing is fetched.
    runTask(e.model.runImportFromUrl("file:///etc/passwd"));
    EXPECT_TRUE(w.fetchedTexts.empty());

    w.fetchAnswer = std::nullopt;  // a failed download
    runTask(e.model.runImportFromUrl("https://example.com/s.js"));
    EXPECT_EQ(e.model.text(), "const main = (config) => {\n  return config;\n}");

    w.fetchAnswer = "const main = (c) => c;";
    runTask(e.model.runImportFromUrl("https://example.com/s.js"));
    EXPECT_EQ(e.model.text(), "const main = (c) => c;");
    e.model.undo();
    EXPECT_EQ(e.model.text(), "const main = (config) => {\n  return config;\n}") << "one undoable step";

    // A file: UTF-8 replaces the text; anything else leaves it.
    auto owned = std::make_unique<RecordingPicker>();
    RecordingPicker* chooser = owned.get();
    installPicker(std::move(owned));
    const QString good = tempRoot() + "/good.js";
    writeFile(good, "// ünïcode\n");
    chooser->opened = good;
    runTask(e.model.runImportFromFile());
    EXPECT_EQ(e.model.text(), QString::fromUtf8("// ünïcode\n"));
    const QString bad = tempRoot() + "/bad.js";
    writeFile(bad, QByteArray::fromHex("fffe00626164"));
    chooser->opened = bad;
    runTask(e.model.runImportFromFile());
    EXPECT_EQ(e.model.text(), QString::fromUtf8("// ünïcode\n"));
    chooser->opened = std::nullopt;  // cancelled
    runTask(e.model.runImportFromFile());
    EXPECT_EQ(e.model.text(), QString::fromUtf8("// ünïcode\n"));
    installPicker(nullptr);
}

TEST(ProfilePreview, ShowsTheGeneratedTextOnceMade) {
    ProfilesRig w;
    w.action.putProfile(w.profile(3, "  ", QString()));
    ProfilePreviewModel preview;
    preview.setProfileId("3");
    EXPECT_EQ(preview.title(), "3");
    EXPECT_FALSE(preview.ready());
    runTask(preview.runLoad());
    EXPECT_TRUE(preview.ready());
    EXPECT_EQ(preview.text(), "mixed-port: 7890\n");
    EXPECT_EQ(w.previewed, std::vector<qint64>{3});
}

namespace {

bool coloured(const QTextDocument& document, int line) {
    return !document.findBlockByNumber(line).layout()->formats().isEmpty();
}

}  // namespace

// A long text is coloured only around the lines in view, and the rest as the view reaches it;
// a script comment opened far above still colours the lines it runs over.
TEST(CodeEditor, OnlyTheLinesInViewAndAMarginAreColoured) {
    QString yaml;
    for (int i = 0; i < 2000; ++i) yaml += QStringLiteral("key%1: value\n").arg(i);
    EditorRig e(yaml);
    EXPECT_TRUE(coloured(e.document, 0));
    EXPECT_FALSE(coloured(e.document, 1000));
    e.model.showLines(1000, 1040);
    const int margin = CodeHighlighter::kLineMargin;
    for (int line : {1000 - margin, 1000, 1040, 1040 + margin}) EXPECT_TRUE(coloured(e.document, line)) << line;
    for (int line : {999 - margin, 1041 + margin, 1999}) EXPECT_FALSE(coloured(e.document, line)) << line;
    // Typing out of view colours the typed line once it is shown.
    e.type("tail: 1\n");
    EXPECT_FALSE(coloured(e.document, 2000));
    e.model.showLines(1980, 2001);
    EXPECT_TRUE(coloured(e.document, 2000));

    QString script = QStringLiteral("/* a long comment\n");
    for (int i = 0; i < 500; ++i) script += QStringLiteral("still comment %1\n").arg(i);
    script += QStringLiteral("*/ const x = 1\n");
    QTextDocument document;
    document.documentLayout();
    CodeEditorModel model;
    model.setLanguage("javaScript");
    model.attachDocument(&document);
    model.setContent(script);
    model.showLines(450, 480);
    const auto formats = document.findBlockByNumber(460).layout()->formats();
    ASSERT_EQ(formats.size(), 1);
    EXPECT_TRUE(formats[0].format.fontItalic()) << "a comment";
    EXPECT_EQ(formats[0].length, document.findBlockByNumber(460).length() - 1);
}

namespace {

// Pixels that differ clearly from the page's background in a strip of the
// text column (right of the line numbers).
int inkIn(const QImage& shot, const QRect& strip) {
    const QColor background = shot.pixelColor(shot.width() - 30, shot.height() - 5);
    int ink = 0;
    for (int y = strip.top(); y <= strip.bottom(); ++y)
        for (int x = strip.left(); x <= strip.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
                    std::abs(c.blue() - background.blue()) > 120)
                ++ink;
        }
    return ink;
}

}  // namespace

// A long text draws only the lines in view: wherever the view goes (a jump,
// a short scroll, the end) and after a key, the lines there are drawn.
TEST(CodeEditor, ALongTextIsDrawnWhereverTheViewGoes) {
    registerL10nQmlModule();
    registerProfilesQmlModule();
    test::QuickFixture fixture;
    QString yaml;
    for (int i = 0; i < 20000; ++i) yaml += QStringLiteral("key%1: value%1 # note\n").arg(i);
    QQuickItem* page = fixture.load(R"(
import QtQuick
import Vantrel.Profiles
EditorPage { width: 500; height: 400; title: "Long"; saveAction: (title, text) => {} }
)",
                                    QSize(500, 400));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(fixture.show());
    page->setProperty("content", yaml);
    auto* area = page->property("textArea").value<QQuickItem*>();
    auto* flick = area->parentItem()->parentItem();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->findChild<QObject*>("editorLoading")->property("visible") == false; }));
    const qreal gutter = area->mapToScene(QPointF(0, 0)).x() + 10;
    const QRect strip(int(gutter), 130, 150, 250);

    auto drawnAt = [&](qreal contentY) {
        flick->setProperty("contentY", contentY);
        fixture.waitForFrame();
        fixture.waitForFrame();
        return inkIn(fixture.window().grabWindow(), strip);
    };
    const qreal line = area->property("contentHeight").toReal() / 20001;
    const int top = drawnAt(0);
    EXPECT_GT(top, 300) << "the first lines";
    for (const qreal y : {line * 10000, line * 10000 + 5 * line, line * 19990}) EXPECT_GT(drawnAt(y), top / 2) << y / line;

    // Keys typed in the middle show there: the line grows past where it ended.
    auto* model = page->property("editor").value<CodeEditorModel*>();
    flick->setProperty("contentY", line * 10000);
    area->forceActiveFocus();
    area->setProperty("cursorPosition", model->lineStart(10005));
    fixture.waitForFrame();
    QRectF at;
    QMetaObject::invokeMethod(area, "positionToRectangle", Q_RETURN_ARG(QRectF, at), Q_ARG(int, model->lineStart(10005)));
    const QPointF lineTop = area->mapToScene(at.topLeft());
    const QRect past(int(gutter + 300), int(lineTop.y() + 2), 100, int(at.height() - 4));
    EXPECT_EQ(inkIn(fixture.window().grabWindow(), past), 0);
    for (int i = 0; i < 30; ++i) QTest::keyClick(&fixture.window(), Qt::Key_W, Qt::NoModifier);
    fixture.waitForFrame();
    fixture.waitForFrame();
    EXPECT_TRUE(model->saveEnabled());
    EXPECT_GT(inkIn(fixture.window().grabWindow(), past), 20);
}

// A paste of 50,000 lines into the middle colours only the lines in view and
// their margin; the lines far below keep their comment state and get their
// colours when the view comes to them.
TEST(CodeEditor, APasteColoursOnlyTheLinesInView) {
    struct Case {
        const char* language;
        QString pasted;
        bool farLineIsComment;
    };
    QString lines;
    for (int i = 0; i < 50000; ++i) lines += QStringLiteral("  - {name: \"n%1\", port: %1}\n").arg(i);
    const std::vector<Case> cases{
        {"yaml", lines, false},
        {"json", lines, false},
        {"javaScript", QStringLiteral("/*\n") + lines + QStringLiteral("*/\n"), true},
    };
    for (const Case& c : cases) {
        QString opening;
        for (int i = 0; i < 200; ++i) opening += QStringLiteral("key%1: 1\n").arg(i);
        QTextDocument document;
        document.documentLayout();
        CodeEditorModel model;
        model.setLanguage(c.language);
        model.attachDocument(&document);
        model.setContent(opening);
        model.showLines(0, 40);
        const CodeHighlighter* highlighter = document.findChild<CodeHighlighter*>();
        ASSERT_NE(highlighter, nullptr);
        const int before = highlighter->colouredLines();

        QTextCursor cursor(document.findBlockByNumber(20));
        cursor.insertText(c.pasted);
        const int margin = CodeHighlighter::kLineMargin;
        EXPECT_LE(highlighter->colouredLines() - before, 41 + 2 * margin) << c.language;
        EXPECT_TRUE(coloured(document, 25)) << c.language;
        EXPECT_FALSE(coloured(document, 30000)) << c.language;

        // Far below, once shown: coloured, inside the comment for the script.
        model.showLines(30000, 30040);
        const auto formats = document.findBlockByNumber(30000).layout()->formats();
        ASSERT_FALSE(formats.isEmpty()) << c.language;
        EXPECT_EQ(formats.size() == 1 && formats[0].format.fontItalic(), c.farLineIsComment) << c.language;
        // The line after the pasted comment is code again.
        if (c.farLineIsComment) {
            const int after = 20 + 50002;
            model.showLines(after, after + 10);
            EXPECT_FALSE(document.findBlockByNumber(after).layout()->formats().value(0).format.fontItalic())
                << document.findBlockByNumber(after).text().toStdString();
        }
    }
}

// What a line out of view passes on is what colouring it would pass on.
TEST(CodeHighlighter, TheCommentStateWithoutTokensIsTheTokensOwn) {
    const QStringList lines{
        "const a = 1", "/* open", "a /* b */ c", "x = '/*' + y", "s = \"*/\" /* real", "// /* not opened",
        "t = `/*`", "*/ closes", "still */ x /* again", "r = 'a\\'/*'", "",
    };
    for (const QString& line : lines)
        for (const bool inComment : {false, true}) {
            bool ends = false;
            CodeHighlighter::tokens(CodeHighlighter::Kind::javaScript, line, inComment, &ends);
            EXPECT_EQ(CodeHighlighter::endsInComment(CodeHighlighter::Kind::javaScript, line, inComment), ends)
                << line.toStdString() << " in a comment: " << inComment;
        }
    for (const auto kind : {CodeHighlighter::Kind::yaml, CodeHighlighter::Kind::json})
        EXPECT_FALSE(CodeHighlighter::endsInComment(kind, "/* a", false));
}

namespace {

// The animations under `root` that run.
QStringList runningAnimations(QObject* root) {
    QStringList running;
    for (QObject* o : root->findChildren<QObject*>())
        if (o->inherits("QQuickAbstractAnimation") && o->property("running").toBool())
            running << QString::fromLatin1(o->metaObject()->className());
    return running;
}

}  // namespace

// Once its text is there and drawn, an editor left alone runs no animation,
// draws no frame and colours no line.
TEST(CodeEditor, AnEditorLeftAloneDoesNoWork) {
    registerL10nQmlModule();
    registerProfilesQmlModule();
    test::QuickFixture fixture;
    QString yaml;
    for (int i = 0; i < 5000; ++i) yaml += QStringLiteral("key%1: value%1 # note\n").arg(i);
    QQuickItem* page = fixture.load(R"(
import QtQuick
import Vantrel.Profiles
EditorPage { width: 500; height: 400; title: "Idle"; saveAction: (title, text) => {} }
)",
                                    QSize(500, 400));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(fixture.show());
    EXPECT_FALSE(runningAnimations(page).isEmpty()) << "the loading figure turns while the text is loading";
    page->setProperty("content", yaml);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->findChild<QObject*>("editorLoading")->property("visible") == false; }));
    EXPECT_EQ(runningAnimations(page), QStringList{});

    auto* model = page->property("editor").value<CodeEditorModel*>();
    const CodeHighlighter* highlighter = model->textDocument()->findChild<CodeHighlighter*>();
    ASSERT_NE(highlighter, nullptr);
    int frames = 0;
    QObject::connect(&fixture.window(), &QQuickWindow::frameSwapped, [&] { ++frames; });
    // Settled: a few event-loop turns without a frame.
    for (int quiet = 0, turns = 0; quiet < 3 && turns < 100; ++turns) {
        const int seen = frames;
        QTest::qWait(50);
        quiet = frames == seen ? quiet + 1 : 0;
    }
    const int coloured = highlighter->colouredLines();
    frames = 0;
    for (int i = 0; i < 10; ++i) QTest::qWait(20);
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(highlighter->colouredLines(), coloured);
}
