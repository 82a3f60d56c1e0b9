#pragma once

#include <map>
#include <memory>
#include <optional>

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QTextLayout>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include "views/profiles/code_document.h"
#include "views/profiles/code_folds.h"

namespace vantrel {

// The code editor's text view: a viewport over a `CodeDocument` that lays
// out and draws only the lines in view (lines do not wrap), with a gutter of
// line numbers, the highlighter's colours, the selection, the find marks and
// a cursor that blinks only while the view has the focus. It edits as a code
// editor does: keys, mouse, clipboard, undo and redo, input methods.
class CodeView : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vantrel::CodeDocument* document READ document WRITE setDocument NOTIFY documentChanged)
    Q_PROPERTY(bool readOnly READ readOnly WRITE setReadOnly NOTIFY readOnlyChanged)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY fontChanged)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor NOTIFY coloursChanged)
    Q_PROPERTY(QColor lineNumberColor READ lineNumberColor WRITE setLineNumberColor NOTIFY coloursChanged)
    Q_PROPERTY(QColor selectionColor READ selectionColor WRITE setSelectionColor NOTIFY coloursChanged)
    Q_PROPERTY(QColor matchColor READ matchColor WRITE setMatchColor NOTIFY coloursChanged)
    Q_PROPERTY(QColor cursorColor READ cursorColor WRITE setCursorColor NOTIFY coloursChanged)
    Q_PROPERTY(qreal contentX READ contentX WRITE setContentX NOTIFY contentXChanged)
    Q_PROPERTY(qreal contentY READ contentY WRITE setContentY NOTIFY contentYChanged)
    Q_PROPERTY(qreal contentWidth READ contentWidth NOTIFY contentSizeChanged)
    Q_PROPERTY(qreal contentHeight READ contentHeight NOTIFY contentSizeChanged)
    // The text's part of the width, right of the gutter.
    Q_PROPERTY(qreal textWidth READ textWidth NOTIFY contentSizeChanged)
    Q_PROPERTY(qreal gutterWidth READ gutterWidth NOTIFY contentSizeChanged)
    Q_PROPERTY(qreal lineHeight READ lineHeight NOTIFY fontChanged)
    Q_PROPERTY(int cursorPosition READ cursorPosition WRITE setCursorPosition NOTIFY selectionChanged)
    Q_PROPERTY(int selectionStart READ selectionStart NOTIFY selectionChanged)
    Q_PROPERTY(int selectionEnd READ selectionEnd NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedText READ selectedText NOTIFY selectionChanged)
    Q_PROPERTY(int length READ length NOTIFY lengthChanged)

public:
    explicit CodeView(QQuickItem* parent = nullptr);
    ~CodeView() override;

    static constexpr qreal kTopPadding = 8;
    static constexpr qreal kTextPadding = 4;
    // The fold indicator's column at the gutter's right.
    static constexpr qreal kFoldWidth = 20;
    static constexpr int kIndent = 2;

    CodeDocument* document() const { return m_document; }
    void setDocument(CodeDocument* document);
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool v);
    QFont font() const { return m_font; }
    void setFont(const QFont& font);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& c);
    QColor lineNumberColor() const { return m_lineNumberColor; }
    void setLineNumberColor(const QColor& c);
    QColor selectionColor() const { return m_selectionColor; }
    void setSelectionColor(const QColor& c);
    QColor matchColor() const { return m_matchColor; }
    void setMatchColor(const QColor& c);
    QColor cursorColor() const { return m_cursorColor; }
    void setCursorColor(const QColor& c);

    qreal contentX() const { return m_contentX; }
    void setContentX(qreal x);
    qreal contentY() const { return m_contentY; }
    void setContentY(qreal y);
    qreal contentWidth() const;
    qreal contentHeight() const;
    qreal textWidth() const { return std::max<qreal>(0, width() - m_gutterWidth); }
    qreal gutterWidth() const { return m_gutterWidth; }
    qreal lineHeight() const { return m_lineHeight; }

    int cursorPosition() const;
    void setCursorPosition(int position);
    int selectionStart() const;
    int selectionEnd() const;
    QString selectedText() const;
    int length() const { return m_document ? m_document->length() : 0; }

    TextSelection selection() const { return m_sel; }
    void setSelection(TextSelection selection);

    Q_INVOKABLE void select(int start, int end);
    Q_INVOKABLE void selectAll();
    Q_INVOKABLE void copy();
    Q_INVOKABLE void cut();
    Q_INVOKABLE void paste();
    Q_INVOKABLE void undo();
    Q_INVOKABLE void redo();
    // The cursor's rectangle at a text offset, in this item.
    Q_INVOKABLE QRectF positionToRectangle(int position);
    // Scrolls so the offset is in view, a third down from the top when it was out of it.
    Q_INVOKABLE void reveal(int position);
    // Folding, by line (0-based): the indicator in the gutter does the same.
    Q_INVOKABLE bool isFoldable(int line) const;
    Q_INVOKABLE bool isFolded(int line) const { return m_folds.isFolded(line); }
    Q_INVOKABLE void toggleFold(int line);

    // What the view did, for tests: lines laid out for drawing and frames painted.
    int laidOutLines() const { return m_laidOutLines; }
    int paints() const { return m_paints; }
    // The part of the view the last paint covered.
    QRectF lastPaintedArea() const { return m_lastPainted; }
    // The lines in view (0-based, inclusive).
    int firstVisibleLine() const;
    int lastVisibleLine() const;

    void paint(QPainter* painter) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

signals:
    void documentChanged();
    void readOnlyChanged();
    void fontChanged();
    void coloursChanged();
    void contentXChanged();
    void contentYChanged();
    void contentSizeChanged();
    void selectionChanged();
    void lengthChanged();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    struct Laid {
        QString text;
        QList<QTextLayout::FormatRange> formats;
        QString preedit;
        int preeditColumn = -1;
        std::unique_ptr<QTextLayout> layout;
    };
    QTextLayout& layoutFor(int line);
    qreal xOf(TextPos pos);
    TextPos hitTest(QPointF point);
    qreal lineTop(int line) const { return kTopPadding + m_folds.rowOf(line) * m_lineHeight - m_contentY; }
    int rowCount() const { return (m_document ? m_document->lineCount() : 1) - m_folds.hiddenLines(); }
    // The line drawn at a y in this item, clamped to the text.
    int lineAtY(qreal y) const;
    void foldsChanged();
    void paintFoldIndicator(QPainter* painter, int line, qreal top);
    qreal textLeft() const { return m_gutterWidth + kTextPadding - m_contentX; }
    QRectF cursorRect();

    // Keys: true when handled.
    bool handleKey(QKeyEvent* event);
    bool isEditorKey(QKeyEvent* event) const;
    void moveTo(TextPos pos, bool extend, bool keepColumn = false);
    TextPos wordLeft(TextPos pos) const;
    TextPos wordRight(TextPos pos) const;
    TextPos lineHome(TextPos pos) const;
    TextPos verticalMove(TextPos pos, int lines);
    // `before` is the selection an undo brings back, the current one unless given.
    void insert(const QString& text, CodeDocument::EditKind kind, std::optional<TextSelection> before = {});
    void deleteBackward(bool word);
    void deleteForward(bool word);
    void newLine();
    void indent(bool outdent);

    void ensureCursorVisible();
    void refreshMetrics();
    void refreshGutter();
    void clampContent();
    void onContentsChanged(TextPos from, TextPos removedEnd, TextPos insertedEnd);
    void restartBlink();
    void refreshBlink();
    void emitSelection(const TextSelection& before);

    QPointer<CodeDocument> m_document;
    bool m_readOnly = false;
    QFont m_font;
    QColor m_textColor{Qt::black}, m_lineNumberColor{Qt::gray}, m_selectionColor{QColor(0, 120, 215, 70)},
        m_matchColor{QColor(255, 200, 0, 90)}, m_cursorColor{Qt::black};
    qreal m_contentX = 0, m_contentY = 0;
    qreal m_lineHeight = 16, m_charWidth = 8, m_gutterWidth = 0;
    qreal m_widestLaidOut = 0;
    TextSelection m_sel;
    // The x the cursor keeps while it moves up and down.
    std::optional<qreal> m_preferredX;
    QString m_preedit;
    int m_preeditCursor = 0;
    bool m_dragging = false;
    std::map<int, Laid> m_layouts;
    CodeFolds m_folds;
    int m_laidOutLines = 0, m_paints = 0;
    QRectF m_lastPainted;
    int m_shownFirst = -1, m_shownLast = -1;
    QTimer m_blink;
    bool m_cursorOn = true;
};

}  // namespace vantrel
