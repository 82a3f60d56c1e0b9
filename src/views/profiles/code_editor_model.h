/*
 * Gives the page properties to bind to and actions to call. The setters store a value, refresh
 * what depends on it and signal, while the text actions pass through to the document. The find
 * properties share one signal, because a single rebuild can change the matches, the index and the
 * result text together. Match positions and line starts go out as offsets into the whole text,
 * though the document works in lines and columns.
 */
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include "views/profiles/code_document.h"

namespace vantrel {

class CodeHighlighter;

// The code editor page's state around its text: the title, the save
// predicate, undo and redo, the find bar, the context menu's entries and the
// imports. The text itself is a `CodeDocument` that a `CodeView` shows.
class CodeEditorModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString initialTitle READ initialTitle WRITE setInitialTitle NOTIFY inputChanged)
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY inputChanged)
    Q_PROPERTY(bool readOnly READ readOnly WRITE setReadOnly NOTIFY inputChanged)
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY inputChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(bool saveEnabled READ saveEnabled NOTIFY saveEnabledChanged)
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY undoChanged)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY undoChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    Q_PROPERTY(bool findOpen READ findOpen NOTIFY findChanged)
    Q_PROPERTY(QString findPattern READ findPattern WRITE setFindPattern NOTIFY findChanged)
    Q_PROPERTY(bool caseSensitive READ caseSensitive WRITE setCaseSensitive NOTIFY findChanged)
    Q_PROPERTY(bool regex READ regex WRITE setRegex NOTIFY findChanged)
    Q_PROPERTY(int matchCount READ matchCount NOTIFY findChanged)
    Q_PROPERTY(int matchIndex READ matchIndex NOTIFY findChanged)
    Q_PROPERTY(int matchStart READ matchStart NOTIFY findChanged)
    Q_PROPERTY(int matchLength READ matchLength NOTIFY findChanged)
    Q_PROPERTY(QString resultText READ resultText NOTIFY findChanged)
    Q_PROPERTY(int titleMaxLength READ titleMaxLength CONSTANT)
    Q_PROPERTY(int lineCount READ lineCount NOTIFY lineCountChanged)
    Q_PROPERTY(vantrel::CodeDocument* document READ document CONSTANT)

public:
    explicit CodeEditorModel(QObject* parent = nullptr);
    ~CodeEditorModel() override;

    QString initialTitle() const { return m_initialTitle; }
    void setInitialTitle(const QString& v);
    QString language() const { return m_language; }
    void setLanguage(const QString& v);
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool v);
    bool dark() const { return m_dark; }
    void setDark(bool v);
    QString title() const { return m_title; }
    void setTitle(const QString& v);
    bool saveEnabled() const { return m_saveEnabled; }
    bool canUndo() const;
    bool canRedo() const;
    bool loaded() const { return m_loaded; }
    bool findOpen() const { return m_findOpen; }
    QString findPattern() const { return m_findPattern; }
    void setFindPattern(const QString& v);
    bool caseSensitive() const { return m_caseSensitive; }
    void setCaseSensitive(bool v);
    bool regex() const { return m_regex; }
    void setRegex(bool v);
    int matchCount() const { return int(m_matches.size()); }
    // -1 stands for no current match, the same value the document's marks use.
    int matchIndex() const { return m_matchIndex.value_or(-1); }
    int matchStart() const;
    // 0 when there is no current match, where matchStart() gives -1.
    int matchLength() const;
    QString resultText() const;
    int titleMaxLength() const;
    // Read live from the document; `m_lineCount` only serves to decide when to signal.
    int lineCount() const { return m_document->lineCount(); }
    // Where line `line` (0-based) starts in the text.
    Q_INVOKABLE int lineStart(int line) const;
    CodeDocument* document() const { return m_document; }

    // A text that cannot be undone away.
    Q_INVOKABLE void setContent(const QString& content);
    Q_INVOKABLE QString text() const;
    // The whole text replaced as one undoable step.
    Q_INVOKABLE void replaceText(const QString& text);
    Q_INVOKABLE void undo();
    Q_INVOKABLE void redo();
    // The lines in view (0-based): only those, and a margin, are coloured.
    void showLines(int first, int last);
    // `cursor` is an offset into the whole text; the search picks the first match at or after it.
    Q_INVOKABLE void openFind(const QString& selection, int cursor);
    Q_INVOKABLE void closeFind();
    Q_INVOKABLE void findNext();
    Q_INVOKABLE void findPrevious();
    Q_INVOKABLE QStringList contextEntries(int selectedLength, int textLength) const;
    Q_INVOKABLE QString importUrlError(const QString& text) const;
    Q_INVOKABLE void importFromUrl(const QString& url);
    Q_INVOKABLE void importFromFile();

    // The awaitable form of importFromUrl(), which only starts it. It ends without a change when
    // the URL is refused or the fetch fails.
    QCoro::Task<> runImportFromUrl(QString url);
    QCoro::Task<> runImportFromFile();

signals:
    void inputChanged();
    void titleChanged();
    void saveEnabledChanged();
    void undoChanged();
    void loadedChanged();
    void findChanged();
    void lineCountChanged();

private:
    void refreshSave();
    void refreshMatches();
    void installHighlighter();

    // Both titles pass the same length limit, so an untouched title compares equal to the initial
    // one even if that was cut.
    QString m_initialTitle, m_language = QStringLiteral("yaml"), m_title;
    bool m_readOnly = false, m_dark = false, m_saveEnabled = false, m_loaded = false;
    // Created in the constructor and owned as a child, so it is there for the model's whole life.
    CodeDocument* m_document;
    // A child of the document.
    QPointer<CodeHighlighter> m_highlighter;
    // The range to colour until the view reports its own; kept here so it outlives a replaced
    // highlighter.
    int m_firstShownLine = 0, m_lastShownLine = 60;
    // The opening text's lines, shared with the document's until edited.
    std::vector<QString> m_baseline;
    // Must change together with `m_baseline`: refreshSave() compares it first and skips the lines
    // when the lengths differ. 0 fits the new document's single empty line.
    int m_baselineLength = 0;
    bool m_findOpen = false, m_caseSensitive = false, m_regex = false;
    QString m_findPattern;
    std::vector<LineMatch> m_matches;
    // Empty exactly when `m_matches` is empty, otherwise a valid index into it; findNext() and
    // findPrevious() rely on this to avoid a modulo by zero.
    std::optional<int> m_matchIndex;
    // Set by openFind() only; it does not follow later cursor moves or steps between matches.
    int m_cursor = 0;
    // The last count announced. It starts at 1 because an empty document has one empty line.
    int m_lineCount = 1;
    // The number is never read; only the lifetime counts. Coroutines must hold it weakly, as a
    // strong copy kept over a wait would make a destroyed model look alive.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace vantrel
