/*
 * Tests the profile code editor from its model up to the pixels it draws. The model tests edit,
 * search and import text and read back the save, undo and match state. The colouring tests tell
 * the model which lines are in view with showLines() and then ask the highlighter which lines have
 * colours. The last group loads the real page in a window, gives it a long text, waits until the
 * loading figure is gone, and then counts drawn pixels, frames and painted lines.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include "l10n/qml/l10n_singleton.h"
#include "profiles_rig.h"
#include "views/profiles/code_editor_model.h"
#include "views/profiles/code_highlighter.h"
#include "views/profiles/code_view.h"
#include "views/profiles/profile_preview_model.h"
#include "views/profiles/profiles_views.h"
#include "widgets/quick_fixture.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

// The editor as its page opens it: a document with the opening text.
struct EditorRig {
    // The title goes in as the initial one, so it counts as unchanged until a test calls
    // setTitle().
    explicit EditorRig(const QString& content, const QString& title = "Home") {
        model.setInitialTitle(title);
        model.setContent(content);
    }
    // Replaces the empty range at the end of the document, so the text is appended as typing would
    // do it. After an opening text that ends in a newline, it starts a new line.
    void type(const QString& text) {
        CodeDocument& document = *model.document();
        document.replace(document.endPos(), document.endPos(), text, CodeDocument::EditKind::typing, {});
    }
    CodeEditorModel model;
};

}  // namespace

// Saving is offered while the text or the title differs from what was opened, not because an edit
// once took place. Undoing back to the opening text therefore switches it off again, and redo
// switches it on.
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

    // The undo above restored the text, so from here the title alone decides whether saving is
    // offered.
    e.model.setTitle("Other");
    EXPECT_TRUE(e.model.saveEnabled());
    e.model.setTitle("Home");
    EXPECT_FALSE(e.model.saveEnabled());
    // A 21st character is refused.
    e.model.setTitle(QString(21, 'x'));
    // The title was Home before the call, so this shows that a long input is cut to its first 20
    // characters and not dropped whole.
    EXPECT_EQ(e.model.title(), QString(20, 'x'));
}

TEST(CodeEditor, ALateTextReplacesTheLoadingAndCannotBeUndoneAway) {
    CodeEditorModel model;
    model.setReadOnly(true);
    EXPECT_FALSE(model.loaded());
    model.setContent("mixed-port: 7890\n");
    EXPECT_TRUE(model.loaded());
    EXPECT_FALSE(model.canUndo());
    model.undo();
    EXPECT_EQ(model.text(), "mixed-port: 7890\n");
    // 17 is the length of the text with its newline.
    EXPECT_EQ(model.contextEntries(0, 17), QStringList{}) << "read-only, nothing selected: no menu";
}

// Without case, proxy matches in proxy-providers, proxy-groups and the name Proxy, but not in
// proxies, which gives 3. A new pattern starts at the first match, and stepping past either end
// goes round.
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
    // The first step back goes from 2/3 to 1/3; the second has to wrap to 3/3.
    e.model.findPrevious();
    e.model.findPrevious();
    EXPECT_EQ(e.model.resultText(), "3/3") << "wraps around";
    // The view marks every match and the current one.
    EXPECT_EQ(e.model.document()->marks().size(), 3u);
    // Marks count from 0, while the result text counts from 1, so mark 2 is the one shown as 3/3.
    EXPECT_EQ(e.model.document()->currentMark(), 2);
    EXPECT_EQ(e.model.document()->marks()[2], (LineMatch{4, 10, 5})) << "the third is in \"name: Proxy\"";

    // Case now matters, so Proxy on the last line drops out and the two lower-case keys remain.
    e.model.setCaseSensitive(true);
    EXPECT_EQ(e.model.matchCount(), 2);
    e.model.setRegex(true);
    e.model.setFindPattern("name: \\w+");
    EXPECT_EQ(e.model.matchCount(), 2);
    e.model.setFindPattern("([");  // not a valid expression: no match, no error
    EXPECT_EQ(e.model.resultText(), "none");

    // A one-line selection starts the search; closing clears it.
    e.model.setRegex(false);
    // Case sensitivity is still on here; it makes no difference, since both keys are written name.
    e.model.openFind("name", 0);
    EXPECT_EQ(e.model.findPattern(), "name");
    EXPECT_EQ(e.model.matchCount(), 2);
    e.model.closeFind();
    EXPECT_FALSE(e.model.findOpen());
    EXPECT_EQ(e.model.matchCount(), 0);
    EXPECT_TRUE(e.model.document()->marks().empty());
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
    // The rig records what is fetched, so the empty list shows that the address was turned down
    // before a download and not after a failed one.
    EXPECT_TRUE(w.fetchedTexts.empty());

    // An empty optional makes the rig's download fail. The text must then stay exactly as it was,
    // with nothing put in its place.
    w.fetchAnswer = std::nullopt;  // a failed download
    runTask(e.model.runImportFromUrl("https://example.com/s.js"));
    EXPECT_EQ(e.model.text(), "const main = (config) => {\n  return config;\n}");

    w.fetchAnswer = "const main = (c) => c;";
    runTask(e.model.runImportFromUrl("https://example.com/s.js"));
    EXPECT_EQ(e.model.text(), "const main = (c) => c;");
    // A single undo has to bring back the whole former script, so the import may not be split into
    // a removal and an insertion.
    e.model.undo();
    EXPECT_EQ(e.model.text(), "const main = (config) => {\n  return config;\n}") << "one undoable step";

    // A file: UTF-8 replaces the text; anything else leaves it.
    auto owned = std::make_unique<RecordingPicker>();
    // The raw pointer is taken before the move, because owned is empty afterwards. It lets the
    // test change the answer of the installed picker and is not used after installPicker(nullptr).
    RecordingPicker* chooser = owned.get();
    installPicker(std::move(owned));
    const QString good = tempRoot() + "/good.js";
    writeFile(good, "// ünïcode\n");
    chooser->opened = good;
    runTask(e.model.runImportFromFile());
    EXPECT_EQ(e.model.text(), QString::fromUtf8("// ünïcode\n"));
    const QString bad = tempRoot() + "/bad.js";
    // The byte ff never occurs in UTF-8, so this file cannot be decoded and the text of the
    // earlier import must remain.
    writeFile(bad, QByteArray::fromHex("fffe00626164"));
    chooser->opened = bad;
    runTask(e.model.runImportFromFile());
    EXPECT_EQ(e.model.text(), QString::fromUtf8("// ünïcode\n"));
    chooser->opened = std::nullopt;  // cancelled
    runTask(e.model.runImportFromFile());
    EXPECT_EQ(e.model.text(), QString::fromUtf8("// ünïcode\n"));
    // Takes the picker out again, so that tests run later in the same process do not meet it.
    installPicker(nullptr);
}

TEST(ProfilePreview, ShowsTheGeneratedTextOnceMade) {
    ProfilesRig w;
    // The name is only blanks, so the title has to fall back to the id, 3.
    w.action.putProfile(w.profile(3, "  ", QString()));
    ProfilePreviewModel preview;
    preview.setProfileId("3");
    EXPECT_EQ(preview.title(), "3");
    EXPECT_FALSE(preview.ready());
    runTask(preview.runLoad());
    EXPECT_TRUE(preview.ready());
    EXPECT_EQ(preview.text(), "mixed-port: 7890\n");
    // The braces make a list with the one element 3, so the text must have been generated once,
    // for this profile.
    EXPECT_EQ(w.previewed, std::vector<qint64>{3});
}

namespace {

bool coloured(const CodeEditorModel& model, int line) { return model.document()->highlighter()->coloured(line); }

QList<QTextLayout::FormatRange> formats(const CodeEditorModel& model, int line) {
    return model.document()->highlighter()->formats(line);
}

}  // namespace

// A long text is coloured only around the lines in view, and the rest as the view reaches it;
// a script comment opened far above still colours the lines it runs over.
TEST(CodeEditor, OnlyTheLinesInViewAndAMarginAreColoured) {
    QString yaml;
    for (int i = 0; i < 2000; ++i) yaml += QStringLiteral("key%1: value\n").arg(i);
    EditorRig e(yaml);
    // As the view shows the text's top.
    e.model.showLines(0, 40);
    EXPECT_TRUE(coloured(e.model, 0));
    EXPECT_FALSE(coloured(e.model, 1000));
    e.model.showLines(1000, 1040);
    const int margin = CodeHighlighter::kLineMargin;
    for (int line : {1000 - margin, 1000, 1040, 1040 + margin}) EXPECT_TRUE(coloured(e.model, line)) << line;
    for (int line : {0, 999 - margin, 1041 + margin, 1999}) EXPECT_FALSE(coloured(e.model, line)) << line;
    // Typing out of view colours the typed line once it is shown.
    e.type("tail: 1\n");
    EXPECT_FALSE(coloured(e.model, 2000));
    e.model.showLines(1980, 2001);
    EXPECT_TRUE(coloured(e.model, 2000));

    QString script = QStringLiteral("/* a long comment\n");
    for (int i = 0; i < 500; ++i) script += QStringLiteral("still comment %1\n").arg(i);
    script += QStringLiteral("*/ const x = 1\n");
    CodeEditorModel model;
    model.setLanguage("javaScript");
    model.setContent(script);
    model.showLines(450, 480);
    const auto line460 = formats(model, 460);
    // Exactly one range that is as long as the line means that no part of it was coloured as code.
    ASSERT_EQ(line460.size(), 1);
    EXPECT_TRUE(line460[0].format.fontItalic()) << "a comment";
    EXPECT_EQ(line460[0].length, model.document()->line(460).size());
}

namespace {

// Pixels that differ clearly from the page's background in a strip of the
// text column (right of the line numbers).
int inkIn(const QImage& shot, const QRect& strip) {
    // The background is sampled near the lower right corner, which must therefore be free of text.
    const QColor background = shot.pixelColor(shot.width() - 30, shot.height() - 5);
    int ink = 0;
    // QRect's bottom() and right() are the last pixels inside the rectangle, hence the <= in both
    // loops.
    for (int y = strip.top(); y <= strip.bottom(); ++y)
        for (int x = strip.left(); x <= strip.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            // The three channel differences are added up. A pixel that is 40 off in each gives 120
            // and is not counted; 41 in each gives 123 and is.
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
    // The page below imports Vantrel.Profiles, so the modules have to be registered before the
    // fixture loads it.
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
    auto* view = qobject_cast<CodeView*>(area);
    ASSERT_NE(view, nullptr);
    // The text is set after the page is shown, and the loading figure hides only once it has
    // arrived. Measuring before that would look at an empty editor.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->findChild<QObject*>("editorLoading")->property("visible") == false; }));
    // Starts 10 pixels to the right of the line numbers, so that they are not counted as drawn
    // text.
    const qreal gutter = area->mapToScene(QPointF(view->gutterWidth(), 0)).x() + 10;
    const QRect strip(int(gutter), 130, 150, 250);

    // Moves the view, lets two frames pass so that the picture shows the new position, and returns
    // the ink in the strip.
    auto drawnAt = [&](qreal contentY) {
        view->setContentY(contentY);
        fixture.waitForFrame();
        fixture.waitForFrame();
        return inkIn(fixture.window().grabWindow(), strip);
    };
    const qreal line = view->lineHeight();
    const int top = drawnAt(0);
    EXPECT_GT(top, 300) << "the first lines";
    // The keys are longer further down, so the amount of ink is not compared exactly; half of what
    // the top shows is enough to tell drawn lines from an empty strip.
    for (const qreal y : {line * 10000, line * 10000 + 5 * line, line * 19990}) EXPECT_GT(drawnAt(y), top / 2) << y / line;

    // Keys typed in the middle show there: the line grows past where it ended.
    auto* model = page->property("editor").value<CodeEditorModel*>();
    view->setContentY(line * 10000);
    area->forceActiveFocus();
    area->setProperty("cursorPosition", model->lineStart(10005));
    fixture.waitForFrame();
    QRectF at;
    QMetaObject::invokeMethod(area, "positionToRectangle", Q_RETURN_ARG(QRectF, at), Q_ARG(int, model->lineStart(10005)));
    const QPointF lineTop = area->mapToScene(at.topLeft());
    // Begins 300 pixels into the text and leaves out 2 pixels above and below, so neighbouring
    // lines do not count. The line key10005: value10005 # note has 27 characters and must end
    // before this area; 30 more letters push it in.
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
        CodeEditorModel model;
        model.setLanguage(c.language);
        model.setContent(opening);
        model.showLines(0, 40);
        const CodeHighlighter* highlighter = model.document()->highlighter();
        ASSERT_NE(highlighter, nullptr);
        // Taken after the opening lines are coloured and subtracted below, so that only the work
        // caused by the paste is measured.
        const int before = highlighter->colouredLines();

        model.document()->replace({20, 0}, {20, 0}, c.pasted, CodeDocument::EditKind::other, {});
        // As the view draws the lines it shows.
        model.showLines(0, 40);
        const int margin = CodeHighlighter::kLineMargin;
        EXPECT_LE(highlighter->colouredLines() - before, 41 + 2 * margin) << c.language;
        EXPECT_TRUE(coloured(model, 25)) << c.language;
        EXPECT_FALSE(coloured(model, 30000)) << c.language;

        // Far below, once shown: coloured, inside the comment for the script.
        model.showLines(30000, 30040);
        const auto far = formats(model, 30000);
        ASSERT_FALSE(far.isEmpty()) << c.language;
        // Inside the script's comment a line has one italic range and nothing else. The same kind
        // of line in YAML or JSON must not look like that.
        EXPECT_EQ(far.size() == 1 && far[0].format.fontItalic(), c.farLineIsComment) << c.language;
        // The line after the pasted comment is code again.
        if (c.farLineIsComment) {
            const int after = 20 + 50002;
            model.showLines(after, after + 10);
            // value(0) gives a default format when the line has no ranges, and that is not italic
            // either, so an uncoloured line does not crash the check.
            EXPECT_FALSE(formats(model, after).value(0).format.fontItalic()) << model.document()->line(after).toStdString();
        }
    }
}

// What a line out of view passes on is what colouring it would pass on.
TEST(CodeHighlighter, TheCommentStateWithoutTokensIsTheTokensOwn) {
    // The lines mix comment signs with strings, template text, line comments and an escaped quote,
    // where a simple search for the signs could go wrong. The empty line has nothing that could
    // change the state.
    const QStringList lines{
        "const a = 1", "/* open", "a /* b */ c", "x = '/*' + y", "s = \"*/\" /* real", "// /* not opened",
        "t = `/*`", "*/ closes", "still */ x /* again", "r = 'a\\'/*'", "",
    };
    for (const QString& line : lines)
        for (const bool inComment : {false, true}) {
            // Each of the 11 lines is read from both starting states. Only agreement between the
            // two functions is tested, not which answer is right.
            bool ends = false;
            CodeHighlighter::tokens(CodeHighlighter::Kind::javaScript, line, inComment, &ends);
            EXPECT_EQ(CodeHighlighter::endsInComment(CodeHighlighter::Kind::javaScript, line, inComment), ends)
                << line.toStdString() << " in a comment: " << inComment;
        }
    // Neither language has block comments, so an opening sign must not carry over to the next
    // line.
    for (const auto kind : {CodeHighlighter::Kind::yaml, CodeHighlighter::Kind::json})
        EXPECT_FALSE(CodeHighlighter::endsInComment(kind, "/* a", false));
}

namespace {

// The animations under `root` that run.
QStringList runningAnimations(QObject* root) {
    // Animations are recognised by class name and read through their running property, so no
    // private Qt Quick header is needed. Class names are returned so that a failed comparison
    // shows which ones still run.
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
    // Shows that the helper does find a running animation on this page; without that, the empty
    // list expected later would prove little.
    EXPECT_FALSE(runningAnimations(page).isEmpty()) << "the loading figure turns while the text is loading";
    page->setProperty("content", yaml);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->findChild<QObject*>("editorLoading")->property("visible") == false; }));
    EXPECT_EQ(runningAnimations(page), QStringList{});

    auto* model = page->property("editor").value<CodeEditorModel*>();
    const CodeHighlighter* highlighter = model->document()->highlighter();
    ASSERT_NE(highlighter, nullptr);
    const auto* view = qobject_cast<CodeView*>(page->property("textArea").value<QQuickItem*>());
    ASSERT_NE(view, nullptr);
    int frames = 0;
    QObject::connect(&fixture.window(), &QQuickWindow::frameSwapped, [&] { ++frames; });
    // Settled: a few event-loop turns without a frame.
    for (int quiet = 0, turns = 0; quiet < 3 && turns < 100; ++turns) {
        // Each turn waits 50 ms. A turn with a new frame sets the quiet count back to 0, so the
        // loop ends after three quiet turns in a row, or after 100 turns at the latest.
        const int seen = frames;
        QTest::qWait(50);
        quiet = frames == seen ? quiet + 1 : 0;
    }
    // From here on this name hides the helper function coloured() in this test.
    const int coloured = highlighter->colouredLines();
    const int laidOut = view->laidOutLines();
    const int paints = view->paints();
    frames = 0;
    // Runs the event loop for about 200 ms in ten short waits, so that a timer or animation still
    // alive gets the chance to cause a frame.
    for (int i = 0; i < 10; ++i) QTest::qWait(20);
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(highlighter->colouredLines(), coloured);
    EXPECT_EQ(view->laidOutLines(), laidOut);
    EXPECT_EQ(view->paints(), paints);
}
