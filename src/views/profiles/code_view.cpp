/*
 * Shows a text document and edits it, laying out only the lines that a paint or a question about a
 * position needs. Keys, input methods and the mouse end either in moveTo() or in a replace on the
 * document, whose contentsChanged signal leads to onContentsChanged(), where selection, folds and
 * scroll range are brought in line with the new text. Selection changes pass through
 * emitSelection(), which opens a fold over the cursor. Lines and rows differ once a block is
 * folded, so vertical places are converted through m_folds.
 */
#include "views/profiles/code_view.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QQuickWindow>
#include <QStyleHints>

#include "views/profiles/code_highlighter.h"

namespace vantrel {

namespace {

// Words, runs of punctuation and spaces: what Ctrl+arrows and a double click step over.
int charClass(QChar c) {
    // The numbers only need to differ, except 0: the word moves test for it to skip spaces.
    if (c.isSpace()) return 0;
    if (c.isLetterOrNumber() || c == QLatin1Char('_')) return 1;
    return 2;
}

// Counts characters, not width: a tab is one, so the result can be used as a column.
int leadingSpaces(const QString& line) {
    int i = 0;
    while (i < line.size() && (line[i] == QLatin1Char(' ') || line[i] == QLatin1Char('\t'))) ++i;
    return i;
}

}  // namespace

CodeView::CodeView(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setFlag(ItemAcceptsInputMethod, true);
    setAcceptedMouseButtons(Qt::LeftButton);
    setCursor(Qt::IBeamCursor);
    setActiveFocusOnTab(true);
    setOpaquePainting(true);
    m_font.setStyleHint(QFont::Monospace);
    // Line height and character width must be known before anything asks for a place, since
    // lineAtY() divides by the line height.
    refreshMetrics();
    // A coarse timer is exact enough for blinking and lets the system group its wake-ups.
    m_blink.setTimerType(Qt::CoarseTimer);
    connect(&m_blink, &QTimer::timeout, this, [this] {
        m_cursorOn = !m_cursorOn;
        // Only the cursor's own strip is painted again.
        update(cursorRect().toAlignedRect().adjusted(-2, 0, 2, 0));
    });
}

CodeView::~CodeView() = default;

void CodeView::setDocument(CodeDocument* document) {
    if (m_document == document) return;
    // Drops all connections from the old document, so its later changes cannot move this view's
    // selection or folds.
    if (m_document) disconnect(m_document, nullptr, this, nullptr);
    m_document = document;
    // Layouts, folds and selection are all given in lines of the old text and mean nothing in the
    // new one.
    m_layouts.clear();
    m_folds.clear();
    m_sel = {};
    if (document) {
        connect(document, &CodeDocument::contentsChanged, this, &CodeView::onContentsChanged);
        connect(document, &CodeDocument::selectionRestored, this, [this](TextSelection s) {
            setSelection(s);
            ensureCursorVisible();
        });
        connect(document, &CodeDocument::marksChanged, this, [this] { update(); });
        connect(document, &CodeDocument::highlighterChanged, this, [this] {
            m_layouts.clear();
            // An impossible range makes the next paint call showLines() even though the same lines
            // are in view; a new highlighter has coloured nothing yet.
            m_shownFirst = m_shownLast = -1;
            update();
        });
    }
    // The signals come after all state is replaced, so whoever listens reads the new document's
    // values.
    refreshGutter();
    emit documentChanged();
    emit lengthChanged();
    emit selectionChanged();
    update();
}

void CodeView::setReadOnly(bool v) {
    if (m_readOnly == v) return;
    m_readOnly = v;
    // A read-only view takes no composed text, and refreshBlink() below stops its cursor.
    setFlag(ItemAcceptsInputMethod, !v);
    refreshBlink();
    emit readOnlyChanged();
    update();
}

void CodeView::setFont(const QFont& font) {
    if (m_font == font) return;
    m_font = font;
    refreshMetrics();
    emit fontChanged();
}

// One setter per colour: it returns early on an equal value, so a binding that sets the same
// colour again causes neither a signal nor a repaint. All of them share coloursChanged.
#define VANTREL_COLOUR_SETTER(Name, member)          \
    void CodeView::Name(const QColor& c) {          \
        if (member == c) return;                    \
        member = c;                                 \
        emit coloursChanged();                      \
        update();                                   \
    }
VANTREL_COLOUR_SETTER(setTextColor, m_textColor)
VANTREL_COLOUR_SETTER(setLineNumberColor, m_lineNumberColor)
VANTREL_COLOUR_SETTER(setSelectionColor, m_selectionColor)
VANTREL_COLOUR_SETTER(setMatchColor, m_matchColor)
VANTREL_COLOUR_SETTER(setCursorColor, m_cursorColor)
#undef VANTREL_COLOUR_SETTER

void CodeView::refreshMetrics() {
    const QFontMetricsF metrics(m_font);
    // Rounded up so that rows are a whole number of pixels high.
    m_lineHeight = std::ceil(metrics.height());
    m_charWidth = metrics.horizontalAdvance(QLatin1Char('0'));
    // Every layout was made with the old font, and layoutFor() does not compare fonts, so stale
    // ones must go here. The widest line was measured in that font as well and starts over.
    m_layouts.clear();
    m_widestLaidOut = 0;
    refreshGutter();
    emit contentSizeChanged();
    update();
}

void CodeView::refreshGutter() {
    const int lines = m_document ? m_document->lineCount() : 1;
    // Room for at least three digits, so the gutter keeps its width up to 999 lines and grows at
    // 1000.
    const int digits = std::max(3, int(QString::number(lines).size()));
    const qreal width = std::ceil(digits * QFontMetricsF(m_font).averageCharWidth()) + 12 + kFoldWidth;
    // This runs after edits too; the signal goes out only when the width really changes.
    if (width == m_gutterWidth) return;
    m_gutterWidth = width;
    emit contentSizeChanged();
    update();
}

qreal CodeView::contentWidth() const {
    // Laying out every line to find the widest would be slow, so the longest line's length times
    // the width of "0" stands in. Tabs or wide characters can exceed that, which m_widestLaidOut
    // makes up for once such a line was laid out.
    const qreal estimate = (m_document ? m_document->longestLine() : 0) * m_charWidth;
    return 2 * kTextPadding + std::max(estimate, m_widestLaidOut) + 2;
}

qreal CodeView::contentHeight() const { return 2 * kTopPadding + rowCount() * m_lineHeight; }

void CodeView::clampContent() {
    // Setting the current value again pulls it into the present range; within the range it does
    // nothing. Needed whenever the content or the view may have changed size.
    setContentX(m_contentX);
    setContentY(m_contentY);
}

void CodeView::setContentX(qreal x) {
    // The inner max keeps the upper bound from going below the lower one: content 300 wide in a
    // view of 500 gives the range 0 to 0, not 0 to -200.
    x = std::clamp(x, qreal(0), std::max<qreal>(0, contentWidth() - textWidth()));
    if (x == m_contentX) return;
    m_contentX = x;
    emit contentXChanged();
    update();
}

void CodeView::setContentY(qreal y) {
    y = std::clamp(y, qreal(0), std::max<qreal>(0, contentHeight() - height()));
    if (y == m_contentY) return;
    m_contentY = y;
    emit contentYChanged();
    update();
}

int CodeView::lineAtY(qreal y) const {
    // With 130 pixels below the first row's top and rows of 20 this is floor(6.5) = row 6. Places
    // above or below the text are clamped to the first or last row, so callers get an existing
    // line.
    const int row = int(std::floor((y + m_contentY - kTopPadding) / m_lineHeight));
    return m_folds.lineAt(std::clamp(row, 0, rowCount() - 1));
}

int CodeView::firstVisibleLine() const { return lineAtY(0); }

// A row cut off by the lower edge is included.
int CodeView::lastVisibleLine() const { return lineAtY(height()); }

// ---- folding --------------------------------------------------------------------------

bool CodeView::isFoldable(int line) const { return m_document && CodeFolds::opensBlock(m_document->lines(), line); }

void CodeView::toggleFold(int line) {
    if (!m_document) return;
    if (m_folds.isFolded(line)) {
        m_folds.unfold(line);
    } else {
        const int end = CodeFolds::blockEnd(m_document->lines(), line);
        // No block starts at this line, so there is nothing to fold.
        if (end < 0) return;
        m_folds.fold(line, end);
        // A cursor in the block comes up to the folded line.
        if (m_sel.cursor.line > line && m_sel.cursor.line <= end) {
            // The fold is already in place, and its own first line stays in view. So the cursor
            // goes there, to the end of the text, and emitSelection() finds nothing to unfold.
            const TextPos at{line, int(m_document->line(line).size())};
            m_document->closeStep();
            const TextSelection before = m_sel;
            m_sel = {at, at};
            emitSelection(before);
        }
    }
    foldsChanged();
}

void CodeView::foldsChanged() {
    // Fewer rows can leave the scroll position past the new end, so it is clamped. The reset range
    // makes the next paint tell the highlighter again which lines are shown.
    emit contentSizeChanged();
    clampContent();
    m_shownFirst = m_shownLast = -1;
    update();
}

// ---- positions ------------------------------------------------------------------------

int CodeView::cursorPosition() const { return m_document ? m_document->offsetOf(m_sel.cursor) : 0; }

void CodeView::setCursorPosition(int position) {
    if (!m_document) return;
    const TextPos pos = m_document->posAt(position);
    // Moving the cursor ends the current edit step, so typing afterwards is not joined to what was
    // typed elsewhere.
    m_document->closeStep();
    setSelection({pos, pos});
}

int CodeView::selectionStart() const { return m_document ? m_document->offsetOf(m_sel.start()) : 0; }

int CodeView::selectionEnd() const { return m_document ? m_document->offsetOf(m_sel.end()) : 0; }

QString CodeView::selectedText() const {
    return m_document && !m_sel.empty() ? m_document->textIn(m_sel.start(), m_sel.end()) : QString();
}

void CodeView::setSelection(TextSelection selection) {
    if (m_document) {
        // Callers may pass places outside the text; after this both ends exist in the document.
        // The anchor may still lie after the cursor, and start() and end() put them in order.
        selection.anchor = m_document->clamp(selection.anchor);
        selection.cursor = m_document->clamp(selection.cursor);
    }
    const TextSelection before = m_sel;
    m_sel = selection;
    emitSelection(before);
}

void CodeView::emitSelection(const TextSelection& before) {
    // The cursor never sits in a folded block: the block opens.
    if (m_folds.reveal(m_sel.cursor.line)) foldsChanged();
    // Done before the comparison, so a key that cannot move the cursor, such as Left at the very
    // start, still shows it steadily.
    restartBlink();
    if (before == m_sel) return;
    emit selectionChanged();
    // The input method asks for cursor and surrounding text through inputMethodQuery(), and has to
    // be told that the answers changed.
    if (hasActiveFocus()) QGuiApplication::inputMethod()->update(Qt::ImQueryInput);
    update();
}

void CodeView::select(int start, int end) {
    if (!m_document) return;
    m_document->closeStep();
    // `start` becomes the anchor and `end` the cursor, so an `end` before `start` selects
    // backwards.
    setSelection({m_document->posAt(start), m_document->posAt(end)});
}

void CodeView::selectAll() {
    if (!m_document) return;
    m_document->closeStep();
    setSelection({{0, 0}, m_document->endPos()});
}

// Returns the line's layout, built again only when one of its inputs changed. The reference holds
// until the line is rebuilt or its entry is dropped from m_layouts, so callers should not keep it.
QTextLayout& CodeView::layoutFor(int line) {
    // Creates an empty entry for a new line; its null layout makes the test below fail. Entries
    // are keyed by line number and do not move with edits, which is why the text is compared.
    Laid& laid = m_layouts[line];
    const QString& text = m_document->line(line);
    CodeHighlighter* highlighter = m_document->highlighter();
    QList<QTextLayout::FormatRange> formats = highlighter ? highlighter->formats(line) : QList<QTextLayout::FormatRange>();
    // Text still being composed is not in the document. It is shown in the cursor's line only, at
    // the cursor's column.
    const bool composing = !m_preedit.isEmpty() && line == m_sel.cursor.line;
    const QString preedit = composing ? m_preedit : QString();
    const int preeditColumn = composing ? m_sel.cursor.column : -1;
    if (laid.layout && laid.text == text && laid.formats == formats && laid.preedit == preedit && laid.preeditColumn == preeditColumn)
        return *laid.layout;
    ++m_laidOutLines;
    laid.text = text;
    // Stored before the underline is added to `formats`. Otherwise the next comparison with the
    // highlighter's formats would fail while composing and rebuild the layout at each call.
    laid.formats = formats;
    laid.preedit = preedit;
    laid.preeditColumn = preeditColumn;
    laid.layout = std::make_unique<QTextLayout>(text, m_font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTabStopDistance(4 * m_charWidth);
    laid.layout->setTextOption(option);
    laid.layout->setCacheEnabled(true);
    if (composing) {
        laid.layout->setPreeditArea(preeditColumn, preedit);
        QTextCharFormat underline;
        underline.setFontUnderline(true);
        formats.append({preeditColumn, int(preedit.size()), underline});
    }
    laid.layout->setFormats(formats);
    laid.layout->beginLayout();
    // Without wrapping, and with a width of INT_MAX / 256 = 8388607, the text goes into a single
    // QTextLine. That is why callers read only lineAt(0).
    QTextLine l = laid.layout->createLine();
    if (l.isValid()) {
        l.setLineWidth(qreal(INT_MAX / 256));
        l.setPosition(QPointF(0, 0));
    }
    laid.layout->endLayout();
    // The width only grows here; refreshMetrics() sets it back when the font changes.
    if (l.isValid() && l.naturalTextWidth() > m_widestLaidOut) {
        m_widestLaidOut = l.naturalTextWidth();
        emit contentSizeChanged();
    }
    return *laid.layout;
}

// The distance from the start of the line's text, before textLeft() is added.
qreal CodeView::xOf(TextPos pos) {
    QTextLayout& layout = layoutFor(pos.line);
    if (layout.lineCount() == 0) return 0;
    int column = pos.column;
    // The layout's columns include the composed text, the document's do not. With the cursor at
    // column 5 and 3 characters being composed, column 7 is looked up as 10 and column 4 stays 4.
    if (!m_preedit.isEmpty() && pos.line == m_sel.cursor.line && column >= m_sel.cursor.column) column += int(m_preedit.size());
    return layout.lineAt(0).cursorToX(column);
}

TextPos CodeView::hitTest(QPointF point) {
    if (!m_document) return {};
    const int line = lineAtY(point.y());
    QTextLayout& layout = layoutFor(line);
    const int column = layout.lineCount() ? layout.lineAt(0).xToCursor(point.x() - textLeft()) : 0;
    // While composing, the layout can return a column beyond the document's text, so the place is
    // clamped.
    return m_document->clamp({line, column});
}

QRectF CodeView::cursorRect() {
    if (!m_document) return {};
    qreal x = xOf(m_sel.cursor);
    // xOf() puts the cursor after the composed text; here it is moved to where the input method
    // wants it within that text.
    if (!m_preedit.isEmpty()) x = layoutFor(m_sel.cursor.line).lineAt(0).cursorToX(m_sel.cursor.column + m_preeditCursor);
    return {textLeft() + x, lineTop(m_sel.cursor.line), 2, m_lineHeight};
}

QRectF CodeView::positionToRectangle(int position) {
    if (!m_document) return {};
    const TextPos pos = m_document->posAt(position);
    return {textLeft() + xOf(pos), lineTop(pos.line), 2, m_lineHeight};
}

void CodeView::reveal(int position) {
    if (!m_document) return;
    const TextPos pos = m_document->posAt(position);
    // Unfolding comes first: the row of a hidden line is that of its fold, and the scroll position
    // would be computed for the wrong row.
    if (m_folds.reveal(pos.line)) foldsChanged();
    const qreal y = kTopPadding + m_folds.rowOf(pos.line) * m_lineHeight;
    // A place out of view is brought to a third of the height, with context above it: y = 2000 in
    // a view 600 high scrolls to 1800. A place already in view does not scroll.
    if (y < m_contentY || y + m_lineHeight > m_contentY + height()) setContentY(y - height() / 3);
    const qreal x = xOf(pos);
    if (x < m_contentX || x + 2 * kTextPadding > m_contentX + textWidth()) setContentX(x - textWidth() / 3);
}

void CodeView::ensureCursorVisible() {
    // A view without height has no range to scroll in yet.
    if (!m_document || height() <= 0) return;
    const qreal y = kTopPadding + m_folds.rowOf(m_sel.cursor.line) * m_lineHeight;
    // Scrolls no further than needed, unlike reveal(). Including the padding lets the first row
    // scroll back to exactly 0.
    if (y - kTopPadding < m_contentY) setContentY(y - kTopPadding);
    else if (y + m_lineHeight + kTopPadding > m_contentY + height()) setContentY(y + m_lineHeight + kTopPadding - height());
    const qreal x = xOf(m_sel.cursor);
    // The width in which the cursor, itself 2 wide, can stand without touching the padding.
    const qreal room = textWidth() - 2 * kTextPadding - 2;
    // Sideways it jumps a little further, so that typing does not scroll at every character. With
    // room for 400, a cursor at 1000 beyond the right edge scrolls to 700, leaving 100 free after
    // it.
    if (x < m_contentX) setContentX(std::max<qreal>(0, x - room / 4));
    else if (x > m_contentX + room) setContentX(x - room * 3 / 4);
}

// ---- painting -------------------------------------------------------------------------

void CodeView::paint(QPainter* painter) {
    if (!m_document) return;
    ++m_paints;
    const int firstShown = firstVisibleLine(), lastShown = lastVisibleLine();
    CodeHighlighter* highlighter = m_document->highlighter();
    // Scrolling, resizing or folding changes this range, a blink does not. A line edited within
    // the same range is coloured by layoutFor() through formats().
    if (highlighter && (firstShown != m_shownFirst || lastShown != m_shownLast)) {
        m_shownFirst = firstShown;
        m_shownLast = lastShown;
        highlighter->showLines(firstShown, lastShown);
    }
    // Layouts of lines out of view are let go; the cursor's line is kept.
    for (auto it = m_layouts.begin(); it != m_layouts.end();)
        it = (it->first < firstShown || it->first > lastShown) && it->first != m_sel.cursor.line ? m_layouts.erase(it) : std::next(it);

    // Only the lines the dirty area crosses: a blink paints one line.
    const QRectF dirty = painter->hasClipping() ? painter->clipBoundingRect().intersected(boundingRect()) : boundingRect();
    m_lastPainted = dirty;
    // lineAtY() returns existing lines even for a dirty area outside the text, so both bounds can
    // be used as they are.
    const int first = std::max(firstShown, lineAtY(dirty.top()));
    const int last = std::min(lastShown, lineAtY(dirty.bottom()));
    const TextPos selStart = m_sel.start(), selEnd = m_sel.end();
    const auto& marks = m_document->marks();
    const int currentMark = m_document->currentMark();
    QColor currentMarkColor = m_matchColor;
    // Makes the current mark stand out: an alpha of 0.3 becomes 0.66, with 1 as the limit.
    currentMarkColor.setAlphaF(std::min<qreal>(1, m_matchColor.alphaF() * 2.2));

    painter->save();
    // Keeps text scrolled sideways out of the gutter. The clip is lifted by restore() before the
    // gutter is painted.
    painter->setClipRect(QRectF(m_gutterWidth, 0, textWidth(), height()), Qt::IntersectClip);
    painter->setFont(m_font);
    const qreal left = textLeft();
    // nextShown() jumps over folded lines, which have no row of their own.
    for (int line = first; line <= last; line = m_folds.nextShown(line)) {
        const qreal top = lineTop(line);
        QTextLayout& layout = layoutFor(line);
        if (layout.lineCount() == 0) continue;
        const QTextLine textLine = layout.lineAt(0);
        // Find marks, the current one stronger.
        auto it = std::lower_bound(marks.begin(), marks.end(), line, [](const LineMatch& m, int l) { return m.line < l; });
        // lower_bound relies on the marks being sorted by line. It lands on this line's first
        // mark, so the marks of other lines are not walked through.
        for (; it != marks.end() && it->line == line; ++it) {
            const qreal x1 = textLine.cursorToX(it->column), x2 = textLine.cursorToX(it->column + it->length);
            const bool current = int(it - marks.begin()) == currentMark;
            painter->fillRect(QRectF(left + x1, top, x2 - x1, m_lineHeight), current ? currentMarkColor : m_matchColor);
        }
        // The selection; a selected line break shows as a space's width.
        if (!m_sel.empty() && line >= selStart.line && line <= selEnd.line) {
            // Only the first and last selected line have a partial range; those between are filled
            // from 0 to the end of their text.
            const qreal x1 = line == selStart.line ? xOf(selStart) : 0;
            const qreal x2 = line == selEnd.line ? xOf(selEnd) : textLine.naturalTextWidth() + m_charWidth / 2;
            painter->fillRect(QRectF(left + x1, top, x2 - x1, m_lineHeight), m_selectionColor);
        }
        painter->setPen(m_textColor);
        // Drawn after marks and selection, so the text lies on top of them.
        layout.draw(painter, QPointF(left, top));
        // A folded line ends in a mark for the lines it hides.
        if (m_folds.isFolded(line)) {
            painter->setPen(m_lineNumberColor);
            painter->drawText(QRectF(left + textLine.naturalTextWidth() + m_charWidth, top, 3 * m_charWidth, m_lineHeight),
                              Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("…"));
        }
    }
    if (hasActiveFocus() && !m_readOnly && m_cursorOn && m_sel.cursor.line >= first && m_sel.cursor.line <= last)
        painter->fillRect(cursorRect(), m_cursorColor);
    painter->restore();

    // The gutter: line numbers right-aligned, then the fold column.
    painter->setFont(m_font);
    // A second pass, since the clip above covered the gutter. Lines count from 0 and are shown
    // from 1; a fold shows as a gap in the numbers.
    for (int line = first; line <= last; line = m_folds.nextShown(line)) {
        painter->setPen(m_lineNumberColor);
        painter->drawText(QRectF(0, lineTop(line), m_gutterWidth - kFoldWidth, m_lineHeight), Qt::AlignRight | Qt::AlignVCenter,
                          QString::number(line + 1));
        paintFoldIndicator(painter, line, lineTop(line));
    }
}

void CodeView::paintFoldIndicator(QPainter* painter, int line, qreal top) {
    const bool folded = m_folds.isFolded(line);
    // Asked first, because a folded line needs no search for the block it opens.
    if (!folded && !isFoldable(line)) return;
    // A chevron: down while open, right while folded.
    const QPointF c(m_gutterWidth - kFoldWidth / 2, top + m_lineHeight / 2);
    // Scales with small fonts and stops at 4: rows of 12 give 3, rows of 20 give 4.
    const qreal r = std::min<qreal>(4, m_lineHeight / 4);
    const QPolygonF chevron = folded ? QPolygonF{{c.x() - r / 2, c.y() - r}, {c.x() + r / 2, c.y()}, {c.x() - r / 2, c.y() + r}}
                                     : QPolygonF{{c.x() - r, c.y() - r / 2}, {c.x(), c.y() + r / 2}, {c.x() + r, c.y() - r / 2}};
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPen pen(folded ? m_cursorColor : m_lineNumberColor, 1.5);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter->setPen(pen);
    painter->drawPolyline(chevron);
    painter->restore();
}

// ---- changes --------------------------------------------------------------------------

void CodeView::onContentsChanged(TextPos from, TextPos removedEnd, TextPos insertedEnd) {
    // Places after the change move with it; places inside it go to its start.
    const auto follow = [&](TextPos p) {
        // A place exactly at the change stays before the inserted text; insert() sets its own
        // cursor to the end afterwards.
        if (p <= from) return p;
        if (p < removedEnd) return from;
        // Behind the change on its last line, the column moves as well. Removing columns 2 to 5
        // takes column 9 to 2 + 9 - 5 = 6.
        if (p.line == removedEnd.line) return TextPos{insertedEnd.line, insertedEnd.column + p.column - removedEnd.column};
        return TextPos{p.line + insertedEnd.line - removedEnd.line, p.column};
    };
    const TextSelection before = m_sel;
    // Set without signals for now. Folds and scroll range still belong to the old text, so
    // emitSelection() waits until they have been updated below.
    m_sel = {m_document->clamp(follow(m_sel.anchor)), m_document->clamp(follow(m_sel.cursor))};
    const bool hadFolds = !m_folds.empty();
    if (hadFolds) m_folds.follow(from.line, removedEnd.line, insertedEnd.line);
    // Folds are asked about as they were before the change: follow() can let one go, which changes
    // the rows even when the number of lines is the same.
    if (removedEnd.line != insertedEnd.line || hadFolds) {
        refreshGutter();
        emit contentSizeChanged();
        clampContent();
    } else if (m_document->longestLine() * m_charWidth > contentWidth()) {
        // The rows are unchanged, but the edited line has outgrown the content width.
        emit contentSizeChanged();
    }
    emit lengthChanged();
    emitSelection(before);
    update();
}

// Replaces the selection, or inserts at the cursor when it is empty. `before` is the selection to
// record for undo; an input method passes its own because it has moved m_sel by then.
void CodeView::insert(const QString& text, CodeDocument::EditKind kind, std::optional<TextSelection> before) {
    if (!m_document || m_readOnly) return;
    const TextPos end = m_document->replace(m_sel.start(), m_sel.end(), text, kind, before.value_or(m_sel));
    // The next move up or down starts from the new column rather than the one remembered earlier.
    m_preferredX.reset();
    setSelection({end, end});
    // Comes after setSelection(), so the step records the place the cursor really took.
    m_document->setStepSelectionAfter(m_sel);
    ensureCursorVisible();
}

void CodeView::deleteBackward(bool word) {
    if (!m_document || m_readOnly) return;
    if (!m_sel.empty()) return insert(QString(), CodeDocument::EditKind::other);
    const TextPos at = m_sel.cursor;
    TextPos from = word ? wordLeft(at) : at;
    if (!word) {
        if (at.column > 0) {
            // At the start of the text neither branch applies, `from` stays equal to `at`, and no
            // empty edit is made.
            from.column = at.column - 1;
            // A surrogate pair goes as one character.
            const QString& l = m_document->line(at.line);
            // Removing one half would leave an invalid character. With a pair in columns 3 and 4
            // and the cursor at 5, `from` goes from 4 to 3.
            if (from.column > 0 && l[from.column].isLowSurrogate() && l[from.column - 1].isHighSurrogate()) --from.column;
        } else if (at.line > 0) {
            // At column 0 the line break before it is removed, which joins the two lines.
            from = {at.line - 1, int(m_document->line(at.line - 1).size())};
        }
    }
    if (from == at) return;
    const TextPos end = m_document->replace(from, at, QString(), CodeDocument::EditKind::deleteBackward, m_sel);
    m_preferredX.reset();
    setSelection({end, end});
    m_document->setStepSelectionAfter(m_sel);
    ensureCursorVisible();
}

void CodeView::deleteForward(bool word) {
    if (!m_document || m_readOnly) return;
    if (!m_sel.empty()) return insert(QString(), CodeDocument::EditKind::other);
    const TextPos at = m_sel.cursor;
    TextPos to = word ? wordRight(at) : at;
    if (!word) {
        const QString& l = m_document->line(at.line);
        if (at.column < l.size()) {
            to.column = at.column + 1;
            // The mirror case: with the pair in columns 3 and 4 and the cursor at 3, `to` goes
            // from 4 to 5.
            if (to.column < l.size() && l[at.column].isHighSurrogate() && l[to.column].isLowSurrogate()) ++to.column;
        } else if (at.line + 1 < m_document->lineCount()) {
            to = {at.line + 1, 0};
        }
    }
    if (to == at) return;
    m_document->replace(at, to, QString(), CodeDocument::EditKind::deleteForward, m_sel);
    m_preferredX.reset();
    // The text goes away behind the cursor, so its place stays what it was.
    setSelection({at, at});
    m_document->setStepSelectionAfter(m_sel);
    ensureCursorVisible();
}

void CodeView::newLine() {
    if (!m_document || m_readOnly) return;
    // The new line keeps the indentation of the one it leaves.
    const QString& l = m_document->line(m_sel.start().line);
    // Inside the indentation only the part left of the cursor is repeated, since the rest moves
    // down with the text. With 8 spaces and the cursor at 4 the new line begins with 4, and the
    // other 4 follow.
    const int indent = std::min(leadingSpaces(l), m_sel.start().column);
    insert(QLatin1Char('\n') + l.left(indent), CodeDocument::EditKind::typing);
}

void CodeView::indent(bool outdent) {
    if (!m_document || m_readOnly) return;
    const TextPos start = m_sel.start(), end = m_sel.end();
    if (!outdent && start.line == end.line) {
        // Spaces up to the next indentation step.
        const int spaces = kIndent - start.column % kIndent;
        insert(QString(spaces, QLatin1Char(' ')), CodeDocument::EditKind::typing);
        return;
    }
    // A selection over lines (or Shift+Tab) moves whole lines, as one step.
    const int lastLine = end.column == 0 && end.line > start.line ? end.line - 1 : end.line;
    // Every replace below moves m_sel through onContentsChanged(), so the selection to record for
    // undo is copied first.
    const TextSelection before = m_sel;
    // Worked out by hand, because a place at column 0 would stay there when spaces are inserted in
    // front of it; here it moves with the text.
    TextSelection after = m_sel;
    m_document->beginStep();
    for (int line = start.line; line <= lastLine; ++line) {
        int delta = 0;
        if (outdent) {
            const int remove = std::min(kIndent, leadingSpaces(m_document->line(line)));
            if (remove == 0) continue;
            m_document->replace({line, 0}, {line, remove}, QString(), CodeDocument::EditKind::other, before);
            delta = -remove;
        } else {
            // Blank lines stay blank instead of gaining trailing spaces.
            if (m_document->line(line).isEmpty()) continue;
            m_document->replace({line, 0}, {line, 0}, QString(kIndent, QLatin1Char(' ')), CodeDocument::EditKind::other, before);
            delta = kIndent;
        }
        // The limit of 0 matters when outdenting: a cursor at column 1 in a line losing 4 spaces
        // goes to 0, not to -3.
        for (TextPos* p : {&after.anchor, &after.cursor})
            if (p->line == line) p->column = std::max(0, p->column + delta);
    }
    // Must come before endStep(), while the step is still open.
    m_document->setStepSelectionAfter(after);
    m_document->endStep();
    setSelection(after);
    ensureCursorVisible();
}

void CodeView::copy() {
    // Without a selection the clipboard keeps what it holds.
    if (!m_sel.empty()) QGuiApplication::clipboard()->setText(selectedText());
}

void CodeView::cut() {
    if (m_readOnly || m_sel.empty()) return;
    copy();
    // Closes the step first, so a cut is not joined to the typing before it; paste() does the
    // same.
    m_document->closeStep();
    insert(QString(), CodeDocument::EditKind::other);
}

void CodeView::paste() {
    if (m_readOnly || !m_document) return;
    const QString text = QGuiApplication::clipboard()->text();
    if (text.isEmpty()) return;
    m_document->closeStep();
    insert(text, CodeDocument::EditKind::other);
}

void CodeView::undo() {
    // The cursor is not set here: the document's selectionRestored signal, connected in
    // setDocument(), brings it back and scrolls to it.
    if (!m_readOnly && m_document) m_document->undo();
}

void CodeView::redo() {
    if (!m_readOnly && m_document) m_document->redo();
}

// ---- moving ---------------------------------------------------------------------------

TextPos CodeView::wordLeft(TextPos pos) const {
    // At column 0 the move goes to the end of the line above. At the start of the text the place
    // is returned unchanged, which deleteBackward() takes as nothing to do.
    if (pos.column == 0) return pos.line > 0 ? TextPos{pos.line - 1, int(m_document->line(pos.line - 1).size())} : pos;
    const QString& l = m_document->line(pos.line);
    int i = pos.column;
    while (i > 0 && charClass(l[i - 1]) == 0) --i;
    // Spaces are skipped first, then one run of a single class: in "foo  bar" column 5 goes back
    // to 3 and on to 0.
    if (i > 0) {
        const int kind = charClass(l[i - 1]);
        while (i > 0 && charClass(l[i - 1]) == kind) --i;
    }
    return {pos.line, i};
}

TextPos CodeView::wordRight(TextPos pos) const {
    const QString& l = m_document->line(pos.line);
    if (pos.column >= l.size()) return pos.line + 1 < m_document->lineCount() ? TextPos{pos.line + 1, 0} : pos;
    int i = pos.column;
    const int kind = charClass(l[i]);
    // Here the run comes first and the spaces after it, so the move ends where the next word
    // starts: in "foo  bar" column 0 goes to 3 and then 5. Starting on a space, only spaces are
    // skipped.
    if (kind != 0)
        while (i < l.size() && charClass(l[i]) == kind) ++i;
    while (i < l.size() && charClass(l[i]) == 0) ++i;
    return {pos.line, i};
}

TextPos CodeView::lineHome(TextPos pos) const {
    // First to the indentation's end, then to the line's start.
    const int indent = leadingSpaces(m_document->line(pos.line));
    // With an indentation of 4, column 9 goes to 4, 4 goes to 0, and 0 goes back to 4.
    return {pos.line, pos.column == indent ? 0 : indent};
}

TextPos CodeView::verticalMove(TextPos pos, int lines) {
    // By rows: a folded block is stepped over.
    const int target = m_folds.lineAt(std::clamp(m_folds.rowOf(pos.line) + lines, 0, rowCount() - 1));
    // No row further that way: up goes to the line's start, down to its end.
    if (target == pos.line) return lines < 0 ? TextPos{pos.line, 0} : TextPos{pos.line, int(m_document->line(pos.line).size())};
    // The horizontal place is remembered in pixels at the first vertical move. Passing a short
    // line therefore does not lose it, and the cursor returns to it on the next longer line.
    if (!m_preferredX) m_preferredX = xOf(pos);
    QTextLayout& layout = layoutFor(target);
    const int column = layout.lineCount() ? layout.lineAt(0).xToCursor(*m_preferredX) : 0;
    return {target, column};
}

// The common end of keyboard and mouse moves; m_document must be set. `extend` leaves the anchor
// where it is, `keepColumn` preserves the place that verticalMove() remembered.
void CodeView::moveTo(TextPos pos, bool extend, bool keepColumn) {
    if (!keepColumn) m_preferredX.reset();
    m_document->closeStep();
    setSelection({extend ? m_sel.anchor : pos, pos});
    ensureCursorVisible();
}

// ---- keys -----------------------------------------------------------------------------

bool CodeView::isEditorKey(QKeyEvent* e) const {
    using K = QKeySequence;
    // Should cover what handleKey() acts on: a key missing here can be taken by a shortcut of the
    // page before the view sees it.
    static const K::StandardKey keys[] = {
        K::Undo, K::Redo, K::Copy, K::Cut, K::Paste, K::SelectAll, K::MoveToNextChar, K::MoveToPreviousChar,
        K::MoveToNextWord, K::MoveToPreviousWord, K::MoveToNextLine, K::MoveToPreviousLine, K::MoveToNextPage,
        K::MoveToPreviousPage, K::MoveToStartOfLine, K::MoveToEndOfLine, K::MoveToStartOfDocument,
        K::MoveToEndOfDocument, K::SelectNextChar, K::SelectPreviousChar, K::SelectNextWord, K::SelectPreviousWord,
        K::SelectNextLine, K::SelectPreviousLine, K::SelectNextPage, K::SelectPreviousPage, K::SelectStartOfLine,
        K::SelectEndOfLine, K::SelectStartOfDocument, K::SelectEndOfDocument, K::DeleteStartOfWord, K::DeleteEndOfWord,
        K::Backspace, K::Delete};
    for (const K::StandardKey k : keys)
        if (e->matches(k)) return true;
    const int key = e->key();
    // The flag that marks a key as part of the keypad says nothing about the intent, so Enter
    // there counts as unmodified.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::ControlModifier && key == Qt::Key_Y) return true;
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab ||
        key == Qt::Key_Backspace || key == Qt::Key_Delete)
        return mods == Qt::NoModifier || mods == Qt::ShiftModifier;
    // Text, unless Ctrl makes it a shortcut (Ctrl+Alt is AltGr on Windows).
    const QString text = e->text();
    const bool ctrl = mods.testFlag(Qt::ControlModifier) && !mods.testFlag(Qt::AltModifier);
    // isPrint() turns away keys whose text is a control character, such as Escape.
    return !text.isEmpty() && !ctrl && text.at(0).isPrint();
}

bool CodeView::handleKey(QKeyEvent* e) {
    if (!m_document) return false;
    using K = QKeySequence;
    const TextPos at = m_sel.cursor;
    // One row less than fits, so a row of the old page stays in view: 600 / 20 - 1 = 29. A very
    // low view still moves by 1.
    const int page = std::max(1, int(height() / m_lineHeight) - 1);
    const auto move = [&](TextPos pos, bool extend, bool keepColumn = false) {
        moveTo(pos, extend, keepColumn);
        return true;
    };
    // A collapsed move from a selection lands on its side.
    const auto stepLeft = [&](bool extend) {
        if (!extend && !m_sel.empty()) return move(m_sel.start(), false);
        if (at.column > 0) return move({at.line, at.column - 1}, extend);
        return move(at.line > 0 ? TextPos{at.line - 1, int(m_document->line(at.line - 1).size())} : at, extend);
    };
    const auto stepRight = [&](bool extend) {
        if (!extend && !m_sel.empty()) return move(m_sel.end(), false);
        if (at.column < m_document->line(at.line).size()) return move({at.line, at.column + 1}, extend);
        return move(at.line + 1 < m_document->lineCount() ? TextPos{at.line + 1, 0} : at, extend);
    };
    const auto pageMove = [&](int lines, bool extend) {
        const TextPos to = verticalMove(at, lines);
        // Scrolls by as many rows as the cursor moves, so it keeps its height on the screen. The
        // difference is taken in rows because folded lines do not count, and near an end it is
        // less than a page.
        setContentY(m_contentY + (m_folds.rowOf(to.line) - m_folds.rowOf(at.line)) * m_lineHeight);
        return move(to, extend, true);
    };

    // The comma runs the void method first and then returns true, which marks the key as used.
    if (e->matches(K::Undo)) return undo(), true;
    if (e->matches(K::Redo) || ((e->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier && e->key() == Qt::Key_Y))
        return redo(), true;
    if (e->matches(K::Copy)) return copy(), true;
    if (e->matches(K::Cut)) return cut(), true;
    if (e->matches(K::Paste)) return paste(), true;
    if (e->matches(K::SelectAll)) return selectAll(), true;

    // Each move has a selecting twin in the platform's key bindings. Both go through the same code
    // and differ only in `extend`.
    for (const bool extend : {false, true}) {
        if (e->matches(extend ? K::SelectPreviousChar : K::MoveToPreviousChar)) return stepLeft(extend);
        if (e->matches(extend ? K::SelectNextChar : K::MoveToNextChar)) return stepRight(extend);
        if (e->matches(extend ? K::SelectPreviousWord : K::MoveToPreviousWord)) return move(wordLeft(at), extend);
        if (e->matches(extend ? K::SelectNextWord : K::MoveToNextWord)) return move(wordRight(at), extend);
        if (e->matches(extend ? K::SelectPreviousLine : K::MoveToPreviousLine)) return move(verticalMove(at, -1), extend, true);
        if (e->matches(extend ? K::SelectNextLine : K::MoveToNextLine)) return move(verticalMove(at, 1), extend, true);
        if (e->matches(extend ? K::SelectPreviousPage : K::MoveToPreviousPage)) return pageMove(-page, extend);
        if (e->matches(extend ? K::SelectNextPage : K::MoveToNextPage)) return pageMove(page, extend);
        if (e->matches(extend ? K::SelectStartOfLine : K::MoveToStartOfLine)) return move(lineHome(at), extend);
        if (e->matches(extend ? K::SelectEndOfLine : K::MoveToEndOfLine))
            return move({at.line, int(m_document->line(at.line).size())}, extend);
        if (e->matches(extend ? K::SelectStartOfDocument : K::MoveToStartOfDocument)) return move({0, 0}, extend);
        if (e->matches(extend ? K::SelectEndOfDocument : K::MoveToEndOfDocument)) return move(m_document->endPos(), extend);
    }
    if (e->matches(K::DeleteStartOfWord)) return deleteBackward(true), true;
    if (e->matches(K::DeleteEndOfWord)) return deleteForward(true), true;

    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    const bool plain = mods == Qt::NoModifier || mods == Qt::ShiftModifier;
    // Plain keys are looked at after the standard sequences, so a platform's own binding for them
    // wins.
    switch (e->key()) {
        case Qt::Key_Backspace:
            if (plain) return deleteBackward(false), true;
            break;
        case Qt::Key_Delete:
            if (plain) return deleteForward(false), true;
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (plain) return newLine(), true;
            break;
        case Qt::Key_Tab:
            if (mods == Qt::NoModifier) return indent(false), true;
            break;
        case Qt::Key_Backtab:
            return indent(true), true;
        default: break;
    }
    // What remains is typed text, AltGr characters included. An unknown Ctrl combination falls
    // through to false and goes on to the parent item.
    if (isEditorKey(e) && !e->text().isEmpty()) {
        insert(e->text(), CodeDocument::EditKind::typing);
        return true;
    }
    return false;
}

bool CodeView::event(QEvent* event) {
    // The editor's keys are its own, ahead of any shortcut of the page.
    if (event->type() == QEvent::ShortcutOverride && isEditorKey(static_cast<QKeyEvent*>(event))) {
        // Accepting the override makes Qt deliver the key as a normal key press, which then
        // reaches keyPressEvent().
        event->accept();
        return true;
    }
    return QQuickPaintedItem::event(event);
}

void CodeView::keyPressEvent(QKeyEvent* event) {
    // An ignored key goes on to the parent item.
    if (handleKey(event)) event->accept();
    else event->ignore();
}

// ---- input methods --------------------------------------------------------------------

QVariant CodeView::inputMethodQuery(Qt::InputMethodQuery query) const {
    // The query is const, but finding a place may have to lay out a line first, which fills the
    // cache.
    auto* self = const_cast<CodeView*>(this);
    switch (query) {
        case Qt::ImEnabled: return !m_readOnly;
        case Qt::ImHints: return int(Qt::ImhMultiLine | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
        case Qt::ImFont: return m_font;
        case Qt::ImCursorRectangle: return self->cursorRect();
        case Qt::ImAnchorRectangle:
            return m_document ? QRectF(self->textLeft() + self->xOf(m_sel.anchor), lineTop(m_sel.anchor.line), 2, m_lineHeight) : QRectF();
        case Qt::ImInputItemClipRectangle: return boundingRect();
        // Positions are columns, because the surrounding text given below is the cursor's line
        // alone and not the whole document.
        case Qt::ImCursorPosition: return m_sel.cursor.column;
        // An anchor on another line has no column in that text, so the selection is reported as
        // empty; ImCurrentSelection agrees with this.
        case Qt::ImAnchorPosition: return m_sel.anchor.line == m_sel.cursor.line ? m_sel.anchor.column : m_sel.cursor.column;
        case Qt::ImSurroundingText: return m_document ? m_document->line(m_sel.cursor.line) : QString();
        case Qt::ImCurrentSelection: return m_sel.anchor.line == m_sel.cursor.line ? selectedText() : QString();
        case Qt::ImTextBeforeCursor: return m_document ? m_document->line(m_sel.cursor.line).left(m_sel.cursor.column) : QString();
        case Qt::ImTextAfterCursor: return m_document ? m_document->line(m_sel.cursor.line).mid(m_sel.cursor.column) : QString();
        case Qt::ImReadOnly: return m_readOnly;
        default: return QQuickPaintedItem::inputMethodQuery(query);
    }
}

void CodeView::inputMethodEvent(QInputMethodEvent* event) {
    if (m_readOnly || !m_document) {
        event->ignore();
        return;
    }
    // Text the input method takes back, relative to the cursor, within its line.
    // An undo brings back the cursor the user saw, not the replaced range.
    const TextSelection before = m_sel;
    // With the cursor at column 8, a start of -3 and a length of 3 select columns 5 to 8. Set
    // directly and without a signal, as the insert below replaces the range at once.
    if (event->replacementLength() > 0 && m_sel.empty()) {
        const QString& l = m_document->line(m_sel.cursor.line);
        const int from = std::clamp(m_sel.cursor.column + event->replacementStart(), 0, int(l.size()));
        const int to = std::clamp(from + event->replacementLength(), 0, int(l.size()));
        m_sel = {{m_sel.cursor.line, from}, {m_sel.cursor.line, to}};
    }
    // Cleared before the insert, since xOf() would otherwise shift the new cursor by composed text
    // that is already over.
    m_preedit.clear();
    // Also runs with nothing to commit when there is a selection, so composing over selected text
    // removes it first.
    if (!event->commitString().isEmpty() || !m_sel.empty()) insert(event->commitString(), CodeDocument::EditKind::typing, before);
    m_preedit = event->preeditString();
    // The cursor stands after the composed text unless an attribute places it within.
    m_preeditCursor = int(m_preedit.size());
    for (const QInputMethodEvent::Attribute& a : event->attributes())
        if (a.type == QInputMethodEvent::Cursor) m_preeditCursor = std::clamp(a.start, 0, int(m_preedit.size()));
    restartBlink();
    update();
    if (!m_preedit.isEmpty()) ensureCursorVisible();
    event->accept();
}

// ---- mouse ----------------------------------------------------------------------------

void CodeView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_document) {
        event->ignore();
        return;
    }
    forceActiveFocus(Qt::MouseFocusReason);
    const qreal x = event->position().x();
    // The right part of the gutter holds the fold marks. A click there returns before a drag
    // begins and before the cursor is set.
    if (x >= m_gutterWidth - kFoldWidth && x < m_gutterWidth) {
        toggleFold(lineAtY(event->position().y()));
        event->accept();
        return;
    }
    const TextPos pos = hitTest(event->position());
    moveTo(pos, event->modifiers().testFlag(Qt::ShiftModifier));
    m_dragging = true;
    event->accept();
}

void CodeView::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging || !m_document) return;
    // Past an edge the view scrolls along.
    const QPointF p = event->position();
    // The hit is taken inside the view and before scrolling, so it lies on a row that is on the
    // screen.
    const TextPos pos = hitTest(QPointF(p.x(), std::clamp(p.y(), qreal(0), height() - 1)));
    if (p.y() < 0) setContentY(m_contentY - m_lineHeight);
    else if (p.y() > height()) setContentY(m_contentY + m_lineHeight);
    // Outside the view the target is one line beyond that row, so the selection grows with each
    // move event. The clamp below handles a target after the last line.
    const TextPos target = p.y() < 0 ? TextPos{std::max(0, pos.line - 1), pos.column}
                          : p.y() > height() ? TextPos{pos.line + 1, pos.column} : pos;
    moveTo(m_document->clamp(target), true);
    event->accept();
}

void CodeView::mouseReleaseEvent(QMouseEvent* event) {
    m_dragging = false;
    event->accept();
}

void CodeView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_document) {
        event->ignore();
        return;
    }
    // The word (or run of punctuation or spaces) under the pointer.
    const TextPos pos = hitTest(event->position());
    const QString& l = m_document->line(pos.line);
    int start = pos.column, end = pos.column;
    if (!l.isEmpty()) {
        // A click behind the text gives a column equal to the length, so the last character is
        // used: in "ab cd" column 5 becomes 4, and columns 3 to 5 are selected. In an empty line
        // the selection stays empty.
        const int at = std::min(pos.column, int(l.size()) - 1);
        const int kind = charClass(l[at]);
        start = at;
        end = at;
        while (start > 0 && charClass(l[start - 1]) == kind) --start;
        while (end < l.size() && charClass(l[end]) == kind) ++end;
    }
    m_document->closeStep();
    setSelection({{pos.line, start}, {pos.line, end}});
    // Otherwise a slight movement before the button is released would change the selected word.
    m_dragging = false;
    event->accept();
}

void CodeView::wheelEvent(QWheelEvent* event) {
    QPointF delta = event->pixelDelta();
    // Devices without pixel steps report 120 per notch, which becomes three rows: 60 pixels with
    // rows of 20.
    if (delta.isNull()) delta = QPointF(event->angleDelta()) / 120.0 * 3 * m_lineHeight;
    // Shift turns a vertical wheel sideways, unless the device already scrolls sideways itself.
    if (event->modifiers().testFlag(Qt::ShiftModifier) && delta.x() == 0) delta = QPointF(delta.y(), 0);
    // The setters clamp, so comparing with these shows afterwards whether anything moved.
    const qreal x = m_contentX, y = m_contentY;
    setContentX(m_contentX - delta.x());
    setContentY(m_contentY - delta.y());
    // At an end the wheel goes on to the page.
    event->setAccepted(x != m_contentX || y != m_contentY);
}

// ---- item -----------------------------------------------------------------------------

void CodeView::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // A mere change of place leaves the scroll range as it is.
    if (newGeometry.size() != oldGeometry.size()) {
        emit contentSizeChanged();
        clampContent();
    }
}

void CodeView::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickPaintedItem::itemChange(change, value);
    if (change == ItemActiveFocusHasChanged || change == ItemVisibleHasChanged) {
        // Composed text belongs to the input focus and is dropped with it, without entering the
        // document.
        if (change == ItemActiveFocusHasChanged && !value.boolValue) m_preedit.clear();
        refreshBlink();
        update();
    }
    // The window is null when the item leaves a scene. UniqueConnection prevents a second
    // connection when it returns to the same window.
    if (change == ItemSceneChange && value.window)
        connect(value.window, &QWindow::activeChanged, this, &CodeView::refreshBlink, Qt::UniqueConnection);
}

void CodeView::refreshBlink() {
    // Blinks only while it has the focus in an active window: idle, nothing runs.
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    const bool blink = hasActiveFocus() && !m_readOnly && isVisible() && window() && window()->isActive() && flash > 0;
    // Set before the timer is decided on, so a cursor that does not blink stays visible instead of
    // stopping in its dark phase.
    m_cursorOn = true;
    if (!blink) {
        m_blink.stop();
        return;
    }
    // The platform's flash time is a full cycle of on and off: 1000 ms gives a change every 500.
    m_blink.setInterval(flash / 2);
    m_blink.start();
}

void CodeView::restartBlink() {
    // Whether the cursor should blink at all is refreshBlink()'s decision; a stopped timer stays
    // stopped.
    if (!m_blink.isActive()) return;
    if (!m_cursorOn) {
        m_cursorOn = true;
        update(cursorRect().toAlignedRect().adjusted(-2, 0, 2, 0));
    }
    // Starting a running timer begins its interval again, so the cursor stays on for a full phase
    // after the last move.
    m_blink.start();
}

}  // namespace vantrel
