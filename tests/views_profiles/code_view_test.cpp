#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStyleHints>
#include <QTest>

#include "l10n/qml/l10n_singleton.h"
#include "views/profiles/code_document.h"
#include "views/profiles/code_editor_model.h"
#include "views/profiles/code_highlighter.h"
#include "views/profiles/code_view.h"
#include "views/profiles/profiles_views.h"
#include "widgets/quick_fixture.h"

using namespace vantrel;

namespace {

// A text with its selection marked: "|" is the cursor, "^" the other end of
// the selection when there is one.
struct Marked {
    QString text;
    TextSelection selection;
};

Marked parse(const QString& marked) {
    Marked out;
    TextPos at;
    bool anchorSeen = false;
    for (const QChar c : marked) {
        if (c == QLatin1Char('|')) {
            out.selection.cursor = at;
        } else if (c == QLatin1Char('^')) {
            out.selection.anchor = at;
            anchorSeen = true;
        } else {
            out.text += c;
            if (c == QLatin1Char('\n')) at = {at.line + 1, 0};
            else ++at.column;
        }
    }
    if (!anchorSeen) out.selection.anchor = out.selection.cursor;
    return out;
}

QString render(const CodeDocument& document, const TextSelection& s) {
    QString out;
    for (int line = 0; line < document.lineCount(); ++line) {
        if (line) out += QLatin1Char('\n');
        const QString& text = document.line(line);
        for (int column = 0; column <= text.size(); ++column) {
            const TextPos at{line, column};
            if (!s.empty() && s.anchor == at) out += QLatin1Char('^');
            if (s.cursor == at) out += QLatin1Char('|');
            if (column < text.size()) out += text[column];
        }
    }
    return out;
}

struct Key {
    int key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    QString text = {};
};

// A view over a document, without a window: keys go straight to it.
struct ViewRig {
    explicit ViewRig(const QString& marked) {
        view.setSize(QSizeF(400, 200));
        view.setDocument(&document);
        QFont font(QStringLiteral("monospace"));
        font.setPixelSize(14);
        view.setFont(font);
        set(marked);
    }
    void set(const QString& marked) {
        const Marked m = parse(marked);
        document.setText(m.text);
        view.setSelection(m.selection);
    }
    bool press(const Key& k) {
        QKeyEvent press(QEvent::KeyPress, k.key, k.modifiers, k.text);
        QCoreApplication::sendEvent(&view, &press);
        return press.isAccepted();
    }
    void type(const QString& text) {
        for (const QChar c : text) press({0, Qt::NoModifier, QString(c)});
    }
    QString state() const { return render(document, view.selection()); }

    CodeDocument document;
    CodeView view;
};

}  // namespace

// Lines split on every kind of line break and read back with "\n"; offsets
// and places agree both ways.
TEST(CodeDocument, SplitsLinesAndMapsOffsets) {
    struct Case {
        QString text;
        QStringList lines;
    };
    const std::vector<Case> cases{
        {"", {""}},
        {"a", {"a"}},
        {"a\n", {"a", ""}},
        {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {QStringLiteral("x") + QChar(QChar::ParagraphSeparator) + "y", {"x", "y"}},
        {"\n\n", {"", "", ""}},
    };
    for (const Case& c : cases) {
        CodeDocument d;
        d.setText(c.text);
        EXPECT_EQ(QStringList(d.lines().begin(), d.lines().end()), c.lines) << c.text.toStdString();
        const QString joined = c.lines.join('\n');
        EXPECT_EQ(d.text(), joined);
        EXPECT_EQ(d.length(), joined.size());
        for (int offset = 0; offset <= joined.size(); ++offset) EXPECT_EQ(d.offsetOf(d.posAt(offset)), offset);
    }
    CodeDocument d;
    d.setText("ab\ncd\nef");
    EXPECT_EQ(d.posAt(4), (TextPos{1, 1}));
    // An edit above moves the offsets below it.
    EXPECT_EQ(d.offsetOf({2, 0}), 6);
    d.replace({0, 1}, {0, 1}, "xyz\n", CodeDocument::EditKind::other, {});
    EXPECT_EQ(d.offsetOf({3, 0}), 10);
    EXPECT_EQ(d.text(), "axyz\nb\ncd\nef");
    EXPECT_EQ(d.textIn({0, 2}, {2, 1}), "yz\nb\nc");
    EXPECT_EQ(d.longestLine(), 4);
}

// The editing keys, from a text and a selection to a text and a selection.
TEST(CodeView, KeysEditAndMoveAsInACodeEditor) {
    const auto ctrl = Qt::ControlModifier;
    const auto shift = Qt::ShiftModifier;
    struct Case {
        const char* before;
        std::vector<Key> keys;
        const char* after;
    };
    const std::vector<Case> cases{
        // Moving, and a move from a selection lands on its side.
        {"ab|c", {{Qt::Key_Left}}, "a|bc"},
        {"a^bc|", {{Qt::Key_Left}}, "a|bc"},
        {"a|bc^", {{Qt::Key_Right}}, "abc|"},
        {"ab|\ncd", {{Qt::Key_Right}}, "ab\n|cd"},
        {"ab\n|cd", {{Qt::Key_Left}}, "ab|\ncd"},
        {"abc|\nd\nxyz", {{Qt::Key_Down}, {Qt::Key_Down}}, "abc\nd\nxyz|"},
        {"abc\nd\nxy|z", {{Qt::Key_Up}}, "abc\nd|\nxyz"},
        {"a|b", {{Qt::Key_Up}}, "|ab"},
        {"a|b", {{Qt::Key_Down}}, "ab|"},
        {"  ab|", {{Qt::Key_Home}}, "  |ab"},
        {"  |ab", {{Qt::Key_Home}}, "|  ab"},
        {"a|b", {{Qt::Key_End}}, "ab|"},
        {"a|b\ncd", {{Qt::Key_End, ctrl}}, "ab\ncd|"},
        {"ab\nc|d", {{Qt::Key_Home, ctrl}}, "|ab\ncd"},
        {"|foo bar", {{Qt::Key_Right, ctrl}}, "foo |bar"},
        {"foo bar|", {{Qt::Key_Left, ctrl}}, "foo |bar"},
        {"foo.bar|", {{Qt::Key_Left, ctrl}}, "foo.|bar"},
        {"a|\nb", {{Qt::Key_Right, ctrl}}, "a\n|b"},
        // Shift selects with any move.
        {"ab|c", {{Qt::Key_Left, shift}}, "a|b^c"},
        {"a|b\ncd", {{Qt::Key_Down, shift}}, "a^b\nc|d"},
        {"ab\nc|d", {{Qt::Key_Home, ctrl | shift}}, "|ab\nc^d"},
        {"|foo bar", {{Qt::Key_Right, ctrl | shift}}, "^foo |bar"},
        {"ab|c", {{Qt::Key_A, ctrl}}, "^abc|"},
        // Deleting.
        {"ab|c", {{Qt::Key_Backspace}}, "a|c"},
        {"ab\n|cd", {{Qt::Key_Backspace}}, "ab|cd"},
        {"ab|\ncd", {{Qt::Key_Delete}}, "ab|cd"},
        {"a^bc|d", {{Qt::Key_Backspace}}, "a|d"},
        {"a^b\nc|d", {{Qt::Key_Delete}}, "a|d"},
        {"foo bar|", {{Qt::Key_Backspace, ctrl}}, "foo |"},
        {"|ab", {{Qt::Key_Backspace}}, "|ab"},
        {"ab|", {{Qt::Key_Delete}}, "ab|"},
        // Lines, indentation.
        {"  key: |", {{Qt::Key_Return}}, "  key: \n  |"},
        {"ab|cd", {{Qt::Key_Enter}}, "ab\n|cd"},
        {"|a", {{Qt::Key_Tab}}, "  |a"},
        {"a|", {{Qt::Key_Tab}}, "a |"},
        {"^a\nb|", {{Qt::Key_Tab}}, "  ^a\n  b|"},
        {"    a|", {{Qt::Key_Backtab, shift}}, "  a|"},
        {"^  a\n b|", {{Qt::Key_Backtab, shift}}, "^a\nb|"},
        // Typing replaces the selection.
        {"a|b", {{Qt::Key_X, Qt::NoModifier, "x"}}, "ax|b"},
        {"a^bc|", {{Qt::Key_X, Qt::NoModifier, "x"}}, "ax|"},
        {"a|b", {{Qt::Key_X, shift, "X"}}, "aX|b"},
    };
    for (const Case& c : cases) {
        ViewRig rig(c.before);
        ASSERT_EQ(rig.state(), c.before) << "the notation reads back";
        for (const Key& k : c.keys) EXPECT_TRUE(rig.press(k)) << c.before;
        EXPECT_EQ(rig.state(), c.after) << c.before;
    }
}

// Keys that are not the editor's go on to the page (Escape closes it, Ctrl+F finds).
TEST(CodeView, LeavesOtherKeysToThePage) {
    ViewRig rig("ab|");
    EXPECT_FALSE(rig.press({Qt::Key_Escape}));
    EXPECT_FALSE(rig.press({Qt::Key_F, Qt::ControlModifier, "\x06"}));
    EXPECT_EQ(rig.state(), "ab|");
}

// PageDown and PageUp move by a screen and take the view along.
TEST(CodeView, PagesMoveTheCursorAndTheView) {
    QString text;
    for (int i = 0; i < 200; ++i) text += QStringLiteral("line %1\n").arg(i);
    ViewRig rig(text);
    rig.view.setSelection({});
    const int page = int(rig.view.height() / rig.view.lineHeight()) - 1;
    rig.press({Qt::Key_PageDown});
    EXPECT_EQ(rig.view.selection().cursor.line, page);
    EXPECT_GT(rig.view.contentY(), 0);
    EXPECT_GE(rig.view.lastVisibleLine(), page);
    rig.press({Qt::Key_PageDown, Qt::ShiftModifier});
    EXPECT_EQ(rig.view.selection().cursor.line, 2 * page);
    EXPECT_EQ(rig.view.selection().anchor.line, page);
    rig.press({Qt::Key_End, Qt::ControlModifier});
    EXPECT_EQ(rig.view.lastVisibleLine(), 200) << "the end in view";
    rig.press({Qt::Key_PageUp});
    EXPECT_EQ(rig.view.selection().cursor.line, 200 - page);
}

// Typing makes one undo step until the cursor moves, a line break or
// another kind of edit; undo and redo bring the selection back.
TEST(CodeView, UndoGroupsTypingIntoSteps) {
    ViewRig rig("|");
    rig.type("abc");
    rig.press({Qt::Key_Return});
    rig.type("de");
    rig.press({Qt::Key_Left});
    rig.type("x");
    rig.press({Qt::Key_Backspace});
    rig.press({Qt::Key_Backspace});
    EXPECT_EQ(rig.state(), "abc\n|e");
    const std::vector<QString> undone{"abc\ndx|e", "abc\nd|e", "abc\n|", "abc|", "|"};
    for (const QString& expected : undone) {
        ASSERT_TRUE(rig.document.canUndo());
        rig.press({Qt::Key_Z, Qt::ControlModifier});
        EXPECT_EQ(rig.state(), expected);
    }
    EXPECT_FALSE(rig.document.canUndo());
    rig.press({Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier});
    EXPECT_EQ(rig.state(), "abc|");
    rig.press({Qt::Key_Y, Qt::ControlModifier});
    EXPECT_EQ(rig.state(), "abc\n|");
    // A new edit drops what could be redone.
    rig.type("!");
    EXPECT_FALSE(rig.document.canRedo());
    // An indentation over lines is one step, its selection restored.
    rig.set("^a\nb|");
    rig.press({Qt::Key_Tab});
    rig.press({Qt::Key_Z, Qt::ControlModifier});
    EXPECT_EQ(rig.state(), "^a\nb|");
}

// Copy, cut and paste of a selection over lines, and a paste of "\r\n" text.
TEST(CodeView, ClipboardCarriesSelectionsOverLines) {
    ViewRig rig("a^b\ncd|e");
    QClipboard* clipboard = QGuiApplication::clipboard();
    rig.press({Qt::Key_C, Qt::ControlModifier});
    EXPECT_EQ(clipboard->text(), "b\ncd");
    EXPECT_EQ(rig.view.selectedText(), "b\ncd");
    rig.press({Qt::Key_X, Qt::ControlModifier});
    EXPECT_EQ(rig.state(), "a|e");
    rig.press({Qt::Key_End});
    rig.press({Qt::Key_V, Qt::ControlModifier});
    EXPECT_EQ(rig.state(), "aeb\ncd|");
    rig.press({Qt::Key_Z, Qt::ControlModifier});
    EXPECT_EQ(rig.state(), "ae|");
    clipboard->setText("x\r\ny");
    rig.view.paste();
    EXPECT_EQ(rig.document.text(), "aex\ny");
    // Nothing selected: copy leaves the clipboard alone.
    rig.set("ab|");
    rig.view.copy();
    EXPECT_EQ(clipboard->text(), "x\r\ny");
}

// Read-only: moves, selects and copies, but never edits.
TEST(CodeView, ReadOnlyMovesAndCopiesButDoesNotEdit) {
    ViewRig rig("ab|c");
    rig.view.setReadOnly(true);
    QGuiApplication::clipboard()->setText("pasted");
    for (const Key& k : std::vector<Key>{{Qt::Key_X, Qt::NoModifier, "x"}, {Qt::Key_Backspace}, {Qt::Key_Delete},
                                         {Qt::Key_Return}, {Qt::Key_Tab}, {Qt::Key_V, Qt::ControlModifier},
                                         {Qt::Key_X, Qt::ControlModifier}})
        rig.press(k);
    EXPECT_EQ(rig.document.text(), "abc");
    rig.press({Qt::Key_Home, Qt::ShiftModifier});
    EXPECT_EQ(rig.state(), "|ab^c");
    rig.press({Qt::Key_C, Qt::ControlModifier});
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "ab");
    QInputMethodEvent commit;
    commit.setCommitString("x");
    QCoreApplication::sendEvent(&rig.view, &commit);
    EXPECT_EQ(rig.document.text(), "abc");
    EXPECT_FALSE(rig.view.inputMethodQuery(Qt::ImEnabled).toBool());
}

// An input method composes beside the cursor, then commits: only the
// committed text enters the document, as one typed step.
TEST(CodeView, InputMethodsComposeAndCommit) {
    ViewRig rig("a: |\nb");
    EXPECT_TRUE(rig.view.inputMethodQuery(Qt::ImEnabled).toBool());
    EXPECT_EQ(rig.view.inputMethodQuery(Qt::ImSurroundingText).toString(), "a: ");
    EXPECT_EQ(rig.view.inputMethodQuery(Qt::ImCursorPosition).toInt(), 3);
    const QRectF before = rig.view.inputMethodQuery(Qt::ImCursorRectangle).toRectF();

    QInputMethodEvent composing(QStringLiteral("ni"), {{QInputMethodEvent::Cursor, 2, 1, QVariant()}});
    QCoreApplication::sendEvent(&rig.view, &composing);
    EXPECT_EQ(rig.document.text(), "a: \nb") << "a composition is not text yet";
    EXPECT_GT(rig.view.inputMethodQuery(Qt::ImCursorRectangle).toRectF().x(), before.x()) << "the cursor follows it";

    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("你好"));
    QCoreApplication::sendEvent(&rig.view, &commit);
    EXPECT_EQ(rig.state(), QStringLiteral("a: 你好|\nb"));
    QInputMethodEvent more;
    more.setCommitString(QStringLiteral("世界"));
    QCoreApplication::sendEvent(&rig.view, &more);
    // A commit that takes back the character before the cursor.
    QInputMethodEvent replace;
    replace.setCommitString(QStringLiteral("界!"), -1, 1);
    QCoreApplication::sendEvent(&rig.view, &replace);
    EXPECT_EQ(rig.state(), QStringLiteral("a: 你好世界!|\nb"));
    rig.press({Qt::Key_Z, Qt::ControlModifier});
    EXPECT_EQ(rig.state(), QStringLiteral("a: 你好世界|\nb"));
    rig.press({Qt::Key_Z, Qt::ControlModifier});
    EXPECT_EQ(rig.state(), "a: |\nb") << "the commits typed in a run: one step";
}

namespace {

struct ShownView {
    ShownView() {
        registerL10nQmlModule();
        registerProfilesQmlModule();
        root = fixture.load(R"(
import QtQuick
import Vantrel.Profiles
Item {
    width: 500; height: 400
    property alias view: v
    CodeView { id: v; anchors.fill: parent; font.pixelSize: 16; font.family: "monospace"; fillColor: "white" }
}
)",
                            QSize(500, 400));
        view = root ? root->property("view").value<CodeView*>() : nullptr;
    }
    test::QuickFixture fixture;
    QQuickItem* root = nullptr;
    CodeView* view = nullptr;
};

}  // namespace

// A 5 MB paste splits the text into lines and lays out and colours only the
// lines it then shows (the end of the paste, where the cursor is).
TEST(CodeView, AFiveMegabytePasteLaysOutOnlyTheLinesInView) {
    ShownView shown;
    ASSERT_NE(shown.view, nullptr);
    CodeEditorModel model;
    model.setContent("mode: rule\n");
    shown.view->setDocument(model.document());
    ASSERT_TRUE(shown.fixture.show());
    shown.view->forceActiveFocus();
    shown.view->setCursorPosition(shown.view->length());
    shown.fixture.waitForFrame();

    QString text;
    for (int i = 0; text.size() < 5 * 1024 * 1024; ++i)
        text += QStringLiteral("  - {name: \"node %1\", type: ss, server: s%1.example.com, port: 443}  # node\n").arg(i);
    QGuiApplication::clipboard()->setText(text);
    const CodeHighlighter* highlighter = model.document()->highlighter();
    const int colouredBefore = highlighter->colouredLines();
    const int laidBefore = shown.view->laidOutLines();
    QTest::keyClick(&shown.fixture.window(), Qt::Key_V, Qt::ControlModifier);
    shown.fixture.waitForFrame();
    shown.fixture.waitForFrame();

    EXPECT_EQ(model.text().size(), text.size() + 11);
    EXPECT_TRUE(model.saveEnabled());
    const int inView = shown.view->lastVisibleLine() - shown.view->firstVisibleLine() + 1;
    EXPECT_GT(shown.view->firstVisibleLine(), 50000) << "the view follows the cursor to the paste's end";
    EXPECT_LE(shown.view->laidOutLines() - laidBefore, inView + 2);
    EXPECT_LE(highlighter->colouredLines() - colouredBefore, inView + 2 * CodeHighlighter::kLineMargin);
    // One undo takes the paste away.
    model.undo();
    EXPECT_EQ(model.text(), "mode: rule\n");
}

// A focused view blinks its cursor, painting only the cursor's strip; an
// unfocused one does nothing.
TEST(CodeView, TheBlinkPaintsOnlyTheCursor) {
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    QGuiApplication::styleHints()->setCursorFlashTime(40);
    ShownView shown;
    ASSERT_NE(shown.view, nullptr);
    CodeDocument document;
    document.setText("a: 1\nb: 2\nc: 3\n");
    shown.view->setDocument(&document);
    ASSERT_TRUE(shown.fixture.show());
    shown.fixture.window().requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&shown.fixture.window()));
    shown.fixture.waitForFrame();
    int paints = shown.view->paints();
    QTest::qWait(100);
    EXPECT_EQ(shown.view->paints(), paints) << "no focus, no blink";

    shown.view->forceActiveFocus();
    shown.view->setCursorPosition(5);
    shown.fixture.waitForFrame();
    paints = shown.view->paints();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.view->paints() >= paints + 2; }, 2000));
    const QRectF painted = shown.view->lastPaintedArea();
    EXPECT_LE(painted.height(), shown.view->lineHeight() + 2);
    EXPECT_LE(painted.width(), 10);
    shown.view->setFocus(false);
    shown.fixture.waitForFrame();
    paints = shown.view->paints();
    QTest::qWait(100);
    EXPECT_EQ(shown.view->paints(), paints);
    QGuiApplication::styleHints()->setCursorFlashTime(flash);
}

// The mouse: a click places the cursor, a drag and a shift-click select, a
// double click takes a word; the wheel scrolls.
TEST(CodeView, TheMouseSelects) {
    ShownView shown;
    ASSERT_NE(shown.view, nullptr);
    CodeDocument document;
    QString text;
    for (int i = 0; i < 100; ++i) text += QStringLiteral("key%1: value%1\n").arg(i);
    document.setText(text);
    shown.view->setDocument(&document);
    ASSERT_TRUE(shown.fixture.show());
    CodeView& view = *shown.view;
    QQuickWindow* window = &shown.fixture.window();
    // The point of a place, in the window.
    const auto at = [&](int line, int column) {
        const QRectF r = view.positionToRectangle(document.offsetOf({line, column}));
        return view.mapToScene(r.center()).toPoint();
    };
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at(2, 3));
    EXPECT_TRUE(view.hasActiveFocus());
    EXPECT_EQ(view.selection(), (TextSelection{{2, 3}, {2, 3}}));
    QTest::mouseClick(window, Qt::LeftButton, Qt::ShiftModifier, at(3, 1));
    EXPECT_EQ(view.selection(), (TextSelection{{2, 3}, {3, 1}}));
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at(1, 0));
    QTest::mouseMove(window, at(1, 4));
    QTest::mouseMove(window, at(4, 2));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at(4, 2));
    EXPECT_EQ(view.selection(), (TextSelection{{1, 0}, {4, 2}}));
    EXPECT_EQ(view.selectedText(), "key1: value1\nkey2: value2\nkey3: value3\nke");
    QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, at(5, 8));
    EXPECT_EQ(view.selectedText(), "value5");

    QWheelEvent wheel(QPointF(100, 100), view.mapToScene(QPointF(100, 100)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window, &wheel);
    EXPECT_EQ(view.contentY(), 3 * view.lineHeight());
}

// Blocks by indentation: where each line's block ends, or -1 for none.
TEST(CodeFolds, BlocksFollowTheIndentation) {
    const std::vector<QString> lines = CodeDocument::splitLines(QStringLiteral(
        "proxies:\n"            // 0: opens 1..4
        "  - name: a\n"         // 1: opens 2
        "    type: ss\n"        // 2
        "\n"                    // 3: blank, inside
        "  - name: b\n"         // 4: nothing deeper after it
        "\n"                    // 5: trailing blank, outside
        "rules:\n"              // 6: opens 7
        "  - MATCH,DIRECT\n"    // 7
        "const f = () => {\n"   // 8: opens 9 (the brace stays out)
        "\treturn 1;\n"         // 9
        "}"));                  // 10
    const std::vector<int> ends{4, 2, -1, -1, -1, -1, 7, -1, 9, -1, -1};
    for (int line = 0; line < int(ends.size()); ++line) {
        EXPECT_EQ(CodeFolds::blockEnd(lines, line), ends[std::size_t(line)]) << "line " << line;
        EXPECT_EQ(CodeFolds::opensBlock(lines, line), ends[std::size_t(line)] >= 0) << "line " << line;
    }
}

// Folded lines leave the rows; edits move folds along or let them go.
TEST(CodeFolds, RowsSkipFoldedLinesAndFollowEdits) {
    CodeFolds folds;
    folds.fold(2, 5);
    folds.fold(10, 12);
    EXPECT_EQ(folds.hiddenLines(), 5);
    const std::vector<std::pair<int, int>> rowOfLine{{0, 0}, {2, 2}, {3, 2}, {5, 2}, {6, 3}, {10, 7}, {11, 7}, {13, 8}};
    for (const auto& [line, row] : rowOfLine) EXPECT_EQ(folds.rowOf(line), row) << "line " << line;
    const std::vector<std::pair<int, int>> lineAtRow{{0, 0}, {2, 2}, {3, 6}, {7, 10}, {8, 13}};
    for (const auto& [row, line] : lineAtRow) EXPECT_EQ(folds.lineAt(row), line) << "row " << row;
    EXPECT_EQ(folds.nextShown(2), 6);
    EXPECT_EQ(folds.nextShown(6), 7);

    // An outer fold takes the inner ones in.
    CodeFolds nested;
    nested.fold(3, 4);
    nested.fold(1, 6);
    EXPECT_FALSE(nested.isFolded(3));
    EXPECT_EQ(nested.hiddenLines(), 5);

    // Two lines added above move both; typing on a folded line keeps it;
    // an edit inside a fold lets it go; revealing a hidden line unfolds it.
    folds.follow(0, 0, 2);
    EXPECT_TRUE(folds.isFolded(4));
    EXPECT_TRUE(folds.isFolded(12));
    folds.follow(4, 4, 4);
    EXPECT_TRUE(folds.isFolded(4));
    folds.follow(13, 13, 13);
    EXPECT_FALSE(folds.isFolded(12));
    EXPECT_TRUE(folds.reveal(6));
    EXPECT_TRUE(folds.empty());
}

// The view: a fold shortens the text, the indicator toggles it, the cursor
// steps over it, and a cursor moved into it opens it.
TEST(CodeView, FoldsHideTheirBlockUntilTheCursorGoesIn) {
    ShownView shown;
    ASSERT_NE(shown.view, nullptr);
    CodeDocument document;
    document.setText(QStringLiteral("proxies:\n  - name: a\n    type: ss\n  - name: b\nrules:\n  - MATCH,DIRECT\n"));
    shown.view->setDocument(&document);
    ASSERT_TRUE(shown.fixture.show());
    CodeView& view = *shown.view;
    QQuickWindow* window = &shown.fixture.window();
    const qreal fullHeight = view.contentHeight();
    const auto rowY = [&](int line) {
        return view.positionToRectangle(document.offsetOf({line, 0})).center().y();
    };
    EXPECT_TRUE(view.isFoldable(0));
    EXPECT_FALSE(view.isFoldable(2));

    // A click on the indicator of line 0 folds lines 1 to 3.
    const QPointF indicator(view.gutterWidth() - CodeView::kFoldWidth / 2, rowY(0));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, view.mapToScene(indicator).toPoint());
    EXPECT_TRUE(view.isFolded(0));
    EXPECT_EQ(view.contentHeight(), fullHeight - 3 * view.lineHeight());
    EXPECT_EQ(rowY(4), rowY(0) + view.lineHeight());
    EXPECT_EQ(view.selection().cursor, (TextPos{0, 0}));  // the indicator does not move the cursor

    // Down steps over the block; a click on line 4 lands there.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &down);
    EXPECT_EQ(view.selection().cursor.line, 4);
    EXPECT_TRUE(view.isFolded(0));

    // A find result inside the block opens it.
    view.select(document.offsetOf({2, 4}), document.offsetOf({2, 8}));
    EXPECT_FALSE(view.isFolded(0));
    EXPECT_EQ(view.contentHeight(), fullHeight);

    // Folding around the cursor brings it up to the folded line.
    view.toggleFold(1);
    EXPECT_EQ(view.selection().cursor, (TextPos{1, 11}));
    view.toggleFold(1);
    EXPECT_FALSE(view.isFolded(1));
}
