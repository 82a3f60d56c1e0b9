/*
 * Ties a text document to the editor page. Edits, undo and imports go to the document, whose
 * change signal comes back to refresh the save flag, the find matches and the line count. Saving
 * is enabled while the title or the lines differ from the stored opening state. Matches are
 * rebuilt as a whole when the pattern, its options or the text change, then handed to the document
 * as marks. Imports run as coroutines that check a liveness token before they touch the model
 * again.
 */
#include "views/profiles/code_editor_model.h"

#include <QStringDecoder>

#include "common/log.h"
#include "common/task.h"
#include "errors/errors.h"
#include "l10n/app_localizations.h"
#include "platform/picker.h"
#include "views/profiles/code_highlighter.h"
#include "views/profiles/profiles_deps.h"
#include "views/profiles/profiles_logic.h"

namespace vantrel {

CodeEditorModel::CodeEditorModel(QObject* parent) : QObject(parent), m_document(new CodeDocument(this)) {
    m_baseline = m_document->lines();
    // Match positions are only good for the text they were found in, so an open search runs again
    // on each reported change. The line count is signalled only when it differs from the last one
    // announced.
    connect(m_document, &CodeDocument::contentsChanged, this, [this] {
        refreshSave();
        if (m_findOpen) refreshMatches();
        if (m_document->lineCount() != m_lineCount) {
            m_lineCount = m_document->lineCount();
            emit lineCountChanged();
        }
    });
    connect(m_document, &CodeDocument::undoChanged, this, &CodeEditorModel::undoChanged);
    installHighlighter();
}

// The document is a QObject child and goes with the model. The end of `m_alive` is what tells a
// waiting import to stop.
CodeEditorModel::~CodeEditorModel() = default;

void CodeEditorModel::setInitialTitle(const QString& v) {
    if (m_initialTitle == v) return;
    m_initialTitle = limitEditorTitle(v);
    // A new initial title also replaces whatever was typed, so from here on only the text can keep
    // saving enabled.
    m_title = m_initialTitle;
    emit inputChanged();
    emit titleChanged();
    refreshSave();
}

void CodeEditorModel::setLanguage(const QString& v) {
    if (m_language == v) return;
    m_language = v;
    emit inputChanged();
    installHighlighter();
}

void CodeEditorModel::setReadOnly(bool v) {
    if (m_readOnly == v) return;
    m_readOnly = v;
    emit inputChanged();
}

void CodeEditorModel::setDark(bool v) {
    if (m_dark == v) return;
    m_dark = v;
    emit inputChanged();
    installHighlighter();
}

void CodeEditorModel::setTitle(const QString& v) {
    const QString limited = limitEditorTitle(v);
    if (m_title == limited) {
        // The field may hold more than was taken: it reads the title back.
        if (limited != v) emit titleChanged();
        return;
    }
    m_title = limited;
    emit titleChanged();
    refreshSave();
}

int CodeEditorModel::titleMaxLength() const { return kEditorTitleMaxLength; }

bool CodeEditorModel::canUndo() const { return m_document->canUndo(); }

bool CodeEditorModel::canRedo() const { return m_document->canRedo(); }

void CodeEditorModel::installHighlighter() {
    // The old highlighter goes first, so two never work on one document. The QPointer is null on
    // the first call, and deleting null does nothing.
    delete m_highlighter.data();
    // Any language other than the two tested below is coloured as YAML.
    CodeHighlighter::Kind kind = CodeHighlighter::Kind::yaml;
    if (m_language == QLatin1String("javaScript")) kind = CodeHighlighter::Kind::javaScript;
    else if (m_language == QLatin1String("json")) kind = CodeHighlighter::Kind::json;
    m_highlighter = new CodeHighlighter(m_document, kind, m_dark);
    // A new highlighter knows nothing of the view, so it gets the last reported range again.
    m_highlighter->showLines(m_firstShownLine, m_lastShownLine);
}

void CodeEditorModel::showLines(int first, int last) {
    m_firstShownLine = first;
    m_lastShownLine = last;
    if (m_highlighter) m_highlighter->showLines(first, last);
}

int CodeEditorModel::lineStart(int line) const {
    if (line >= m_document->lineCount()) return m_document->length();
    return m_document->offsetOf({line, 0});
}

void CodeEditorModel::setContent(const QString& content) {
    // A text that arrives late cannot be undone away.
    m_document->setText(content);
    // The baseline has to be renewed before refreshSave(), which would otherwise compare the new
    // text with the old opening one.
    m_baseline = m_document->lines();
    m_baselineLength = m_document->length();
    refreshSave();
    if (!m_loaded) {
        m_loaded = true;
        emit loadedChanged();
    }
}

QString CodeEditorModel::text() const { return m_document->text(); }

// The baseline stays, so an imported text that differs from the opening one enables saving.
void CodeEditorModel::replaceText(const QString& text) { m_document->replaceAll(text); }

void CodeEditorModel::undo() { m_document->undo(); }

void CodeEditorModel::redo() { m_document->redo(); }

void CodeEditorModel::refreshSave() {
    // The length first: a full comparison only when it could be equal.
    const bool same = m_title == m_initialTitle && m_document->length() == m_baselineLength && m_document->lines() == m_baseline;
    // Nothing remembers that an edit took place: undoing or typing back to the opening state
    // disables saving again.
    const bool enabled = !same;
    if (enabled == m_saveEnabled) return;
    m_saveEnabled = enabled;
    emit saveEnabledChanged();
}

void CodeEditorModel::setFindPattern(const QString& v) {
    if (m_findPattern == v) return;
    m_findPattern = v;
    refreshMatches();
}

void CodeEditorModel::setCaseSensitive(bool v) {
    if (m_caseSensitive == v) return;
    m_caseSensitive = v;
    refreshMatches();
}

void CodeEditorModel::setRegex(bool v) {
    if (m_regex == v) return;
    m_regex = v;
    refreshMatches();
}

// With the find bar closed this only clears the matches and the marks; the pattern is kept for the
// next opening.
void CodeEditorModel::refreshMatches() {
    m_matches.clear();
    m_matchIndex.reset();
    if (m_findOpen) m_matches = m_document->find(m_findPattern, m_caseSensitive, m_regex);
    // The first match at or after the cursor, else the first.
    if (!m_matches.empty()) {
        const TextPos cursor = m_document->posAt(m_cursor);
        m_matchIndex = 0;
        for (std::size_t i = 0; i < m_matches.size(); ++i)
            if (TextPos{m_matches[i].line, m_matches[i].column} >= cursor) {
                m_matchIndex = int(i);
                break;
            }
    }
    m_document->setMarks(m_matches, matchIndex());
    emit findChanged();
}

int CodeEditorModel::matchStart() const {
    if (!m_matchIndex) return -1;
    const LineMatch& m = m_matches[std::size_t(*m_matchIndex)];
    return m_document->offsetOf({m.line, m.column});
}

int CodeEditorModel::matchLength() const { return m_matchIndex ? m_matches[std::size_t(*m_matchIndex)].length : 0; }

QString CodeEditorModel::resultText() const {
    return findResultText(m_matchIndex, matchCount(), AppLocalizations::current().none());
}

// Sets the fields directly instead of through setFindPattern(), which returns early on an
// unchanged pattern and would leave the matches unbuilt. An empty or multi-line selection keeps
// the earlier pattern.
void CodeEditorModel::openFind(const QString& selection, int cursor) {
    m_findOpen = true;
    m_cursor = cursor;
    // A selection within one line starts the search.
    if (!selection.isEmpty() && !selection.contains(QChar::ParagraphSeparator) && !selection.contains(QLatin1Char('\n')))
        m_findPattern = selection;
    refreshMatches();
}

void CodeEditorModel::closeFind() {
    m_findOpen = false;
    refreshMatches();
}

void CodeEditorModel::findNext() {
    if (!m_matchIndex) return;
    // Wraps around: with 3 matches, index 2 goes to 3 % 3 = 0.
    m_matchIndex = (*m_matchIndex + 1) % matchCount();
    m_document->setMarks(m_matches, *m_matchIndex);
    emit findChanged();
}

void CodeEditorModel::findPrevious() {
    if (!m_matchIndex) return;
    // The count is added first because % keeps a negative sign in C++: with 3 matches, index 0
    // goes to (0 + 3 - 1) % 3 = 2.
    m_matchIndex = (*m_matchIndex + matchCount() - 1) % matchCount();
    m_document->setMarks(m_matches, *m_matchIndex);
    emit findChanged();
}

QStringList CodeEditorModel::contextEntries(int selectedLength, int textLength) const {
    return editorContextEntries(selectedLength, textLength, m_readOnly);
}

// The qualified name is needed, as the member hides the free function. An empty result means there
// is no error to show.
QString CodeEditorModel::importUrlError(const QString& text) const { return vantrel::importUrlError(text).value_or(QString()); }

void CodeEditorModel::importFromUrl(const QString& url) { spawn(runImportFromUrl(url), QStringLiteral("import from URL")); }

// The URL is taken by value: a reference could dangle once the coroutine is suspended.
QCoro::Task<> CodeEditorModel::runImportFromUrl(QString url) {
    if (vantrel::importUrlError(url)) co_return;
    const ProfilesDeps deps = profilesDeps();
    if (!deps.fetchText) co_return;
    // Taken before the wait, since the model may be destroyed during it and `m_alive` could not be
    // read afterwards.
    std::weak_ptr<int> alive = m_alive;
    QString body;
    try {
        auto fetching = deps.fetchText(url);
        body = co_await std::move(fetching);
    } catch (const std::exception& e) {
        // The text stays as it was; no notice.
        appLog(QStringLiteral("import from URL failed: ") + errorText(e), LogLevel::warning);
        co_return;
    }
    if (alive.lock()) replaceText(body);
}

void CodeEditorModel::importFromFile() { spawn(runImportFromFile(), QStringLiteral("import from file")); }

QCoro::Task<> CodeEditorModel::runImportFromFile() {
    Picker* chooser = picker();
    if (!chooser) co_return;
    std::weak_ptr<int> alive = m_alive;
    auto picking = chooser->pickerFile(true);
    const std::optional<PickedFile> picked = co_await std::move(picking);
    // The token is tested before any member is used; without a picked file the text stays as it
    // was.
    if (!picked || !alive.lock()) co_return;
    const QByteArray bytes = picked->bytes.value_or(QByteArray());
    // Stateless, as the bytes are the whole file: a sequence cut off at the end is an error, not
    // the start of a next chunk.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() returns a lazy object and the conversion to QString does the work, so the type must
    // be spelled out for hasError() below to see the result.
    const QString text = decoder.decode(bytes);
    // Not UTF-8: the text stays as it was.
    if (decoder.hasError()) co_return;
    replaceText(text);
}

}  // namespace vantrel
