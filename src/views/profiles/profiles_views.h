#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QAbstractListModel>
#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "models/profile.h"
#include "views/profiles/code_document.h"
#include "state/observable.h"

namespace vantrel {

class AppContainer;
class CodeHighlighter;
class CoreController;
class ProfilesAction;

// What the profiles pages work with. The app's come from its state and
// actions; tests install their own.
struct ProfilesDeps {
    AppContainer* container = nullptr;
    ProfilesAction* action = nullptr;
    CoreController* core = nullptr;
    // Applies the current profile again after the next frame.
    std::function<void()> autoApply;
    // The effective configuration of a profile ("" after a notice on failure).
    std::function<QCoro::Task<QString>(qint64)> preview;
    // A text downloaded through the app's client; raises on failure.
    std::function<QCoro::Task<QString>(QString)> fetchText;
};
ProfilesDeps profilesDeps();
// Replaces what the pages work with (none: the app's again).
void setProfilesDeps(std::optional<ProfilesDeps> deps);

// The cards of the profiles page, row by row, and what the cards do.
class ProfilesPageModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool updatingAll READ updatingAll NOTIFY updatingAllChanged)
    Q_PROPERTY(QString currentProfileId READ currentProfileId NOTIFY currentProfileIdChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        LabelRole,
        UrlRole,
        IsUrlRole,
        IsCurrentRole,
        UpdatingRole,
        IsServiceRole,
        SubscriptionInfoRole,
        LastUpdateTextRole,
    };

    explicit ProfilesPageModel(QObject* parent = nullptr);
    ~ProfilesPageModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    bool loading() const { return m_loading; }
    bool updatingAll() const { return m_updatingAll; }
    QString currentProfileId() const;

    Q_INVOKABLE void setCurrent(const QString& id);
    Q_INVOKABLE void updateAll();
    Q_INVOKABLE void updateProfile(const QString& id);
    Q_INVOKABLE void copyLink(const QString& id);
    Q_INVOKABLE void exportFile(const QString& id);
    Q_INVOKABLE void deleteProfile(const QString& id);
    Q_INVOKABLE void logout();

    // The update-all run; its failures, if any, in one dialog.
    QCoro::Task<> runUpdateAll();
    // One card's update: the service's profile through its mirrors, any
    // other through its own URL. False after a failure was shown.
    QCoro::Task<bool> runUpdateProfile(qint64 id);
    QCoro::Task<bool> runExport(qint64 id);
    QCoro::Task<> runDelete(qint64 id);

signals:
    void countChanged();
    void loadingChanged();
    void updatingAllChanged();
    void currentProfileIdChanged();

private:
    struct Row {
        Profile profile;
        bool updating = false;
        bool service = false;
        Subscription updatingWatch;
    };
    void sync();
    Row makeRow(const Profile& profile);
    void setUpdating(qint64 id, bool value);
    std::optional<Profile> profile(qint64 id) const;

    ProfilesDeps m_deps;
    std::vector<Row> m_rows;
    bool m_loading = false;
    bool m_updatingAll = false;
    std::optional<qint64> m_current;
    QTimer m_tick;
    Subscriptions m_subscriptions;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

// The edit form of one profile: drafts of its name, URL and auto-update,
// the file replacement waiting for the save, and the code editor's text.
class ProfileEditForm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString profileId READ profileId WRITE setProfileId NOTIFY profileChanged)
    Q_PROPERTY(bool isUrlProfile READ isUrlProfile NOTIFY profileChanged)
    Q_PROPERTY(QString editorTitle READ editorTitle NOTIFY profileChanged)
    Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY draftChanged)
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY draftChanged)
    Q_PROPERTY(bool autoUpdate READ autoUpdate WRITE setAutoUpdate NOTIFY draftChanged)
    Q_PROPERTY(QString interval READ interval WRITE setInterval NOTIFY draftChanged)
    Q_PROPERTY(QString labelError READ labelError NOTIFY errorsChanged)
    Q_PROPERTY(QString urlError READ urlError NOTIFY errorsChanged)
    Q_PROPERTY(QString intervalError READ intervalError NOTIFY errorsChanged)
    Q_PROPERTY(bool hasFileInfo READ hasFileInfo NOTIFY fileInfoChanged)
    Q_PROPERTY(QString fileInfoText READ fileInfoText NOTIFY fileInfoChanged)
    Q_PROPERTY(bool hasPendingBytes READ hasPendingBytes NOTIFY pendingChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)

public:
    explicit ProfileEditForm(QObject* parent = nullptr);
    ~ProfileEditForm() override;

    QString profileId() const { return m_profile ? QString::number(m_profile->id) : QString(); }
    void setProfileId(const QString& id);
    void setProfile(const Profile& profile);
    bool isUrlProfile() const { return m_profile && !m_profile->url.isEmpty(); }
    QString editorTitle() const;
    QString label() const { return m_label; }
    void setLabel(const QString& v);
    QString url() const { return m_url; }
    void setUrl(const QString& v);
    bool autoUpdate() const { return m_autoUpdate; }
    void setAutoUpdate(bool v);
    QString interval() const { return m_interval; }
    void setInterval(const QString& v);
    QString labelError() const { return m_labelError; }
    QString urlError() const { return m_urlError; }
    QString intervalError() const { return m_intervalError; }
    bool hasFileInfo() const { return m_fileSize.has_value(); }
    QString fileInfoText() const;
    bool hasPendingBytes() const { return m_pending.has_value(); }
    bool saving() const { return m_saving; }
    const std::optional<QByteArray>& pendingBytes() const { return m_pending; }
    const std::optional<QString>& editorText() const { return m_editorText; }

    // The file's size and time, read once the form is open.
    Q_INVOKABLE void readFileInfo();
    Q_INVOKABLE void submit();
    // The form's pop guard: closes at once, or asks about the waiting file.
    Q_INVOKABLE void requestClose();
    Q_INVOKABLE void upload();
    // The text the code editor opens with.
    Q_INVOKABLE QString loadEditorText();
    // The code editor's save: the core checks the text; a valid one closes the editor with it.
    Q_INVOKABLE void saveEdit(const QString& text);
    // The code editor's leave guard.
    Q_INVOKABLE void leaveEditor(const QString& title, const QString& text);
    // The editor closed with a text: it waits for the form's save.
    Q_INVOKABLE void takeEditorResult(const QString& text);

    // True when the form may close.
    QCoro::Task<bool> save();
    QCoro::Task<bool> runSaveEdit(QString text);
    QCoro::Task<> runLeaveEditor(QString title, QString text);
    QCoro::Task<> runRequestClose();
    void setPendingBytes(QByteArray bytes);

signals:
    void profileChanged();
    void draftChanged();
    void errorsChanged();
    void fileInfoChanged();
    void pendingChanged();
    void savingChanged();
    // The form closes (after a save or a confirmed leave).
    void done();
    // The code editor closes; with a text after a valid save.
    void editorDone();

private:
    void setSaving(bool v);
    bool validate();

    ProfilesDeps m_deps;
    std::optional<Profile> m_profile;
    QString m_label, m_url, m_interval;
    bool m_autoUpdate = false;
    QString m_labelError, m_urlError, m_intervalError;
    std::optional<qint64> m_fileSize;
    QDateTime m_fileTime;
    std::optional<QString> m_editorText;
    std::optional<QByteArray> m_pending;
    bool m_saving = false;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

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
    int matchIndex() const { return m_matchIndex.value_or(-1); }
    int matchStart() const;
    int matchLength() const;
    QString resultText() const;
    int titleMaxLength() const;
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
    Q_INVOKABLE void openFind(const QString& selection, int cursor);
    Q_INVOKABLE void closeFind();
    Q_INVOKABLE void findNext();
    Q_INVOKABLE void findPrevious();
    Q_INVOKABLE QStringList contextEntries(int selectedLength, int textLength) const;
    Q_INVOKABLE QString importUrlError(const QString& text) const;
    Q_INVOKABLE void importFromUrl(const QString& url);
    Q_INVOKABLE void importFromFile();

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

    QString m_initialTitle, m_language = QStringLiteral("yaml"), m_title;
    bool m_readOnly = false, m_dark = false, m_saveEnabled = false, m_loaded = false;
    CodeDocument* m_document;
    // A child of the document.
    QPointer<CodeHighlighter> m_highlighter;
    int m_firstShownLine = 0, m_lastShownLine = 60;
    // The opening text's lines, shared with the document's until edited.
    std::vector<QString> m_baseline;
    int m_baselineLength = 0;
    bool m_findOpen = false, m_caseSensitive = false, m_regex = false;
    QString m_findPattern;
    std::vector<LineMatch> m_matches;
    std::optional<int> m_matchIndex;
    int m_cursor = 0;
    int m_lineCount = 1;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

// The preview's text: the profile's effective configuration, none until made.
class ProfilePreviewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString profileId READ profileId WRITE setProfileId NOTIFY profileChanged)
    Q_PROPERTY(QString title READ title NOTIFY profileChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY textChanged)
    Q_PROPERTY(QString text READ text NOTIFY textChanged)

public:
    explicit ProfilePreviewModel(QObject* parent = nullptr);
    ~ProfilePreviewModel() override;

    QString profileId() const { return m_id ? QString::number(*m_id) : QString(); }
    void setProfileId(const QString& id);
    QString title() const { return m_title; }
    bool ready() const { return m_text.has_value(); }
    QString text() const { return m_text.value_or(QString()); }

    Q_INVOKABLE void load();
    QCoro::Task<> runLoad();

signals:
    void profileChanged();
    void textChanged();

private:
    ProfilesDeps m_deps;
    std::optional<qint64> m_id;
    QString m_title;
    std::optional<QString> m_text;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

// Makes the module "Vantrel.Profiles" importable; call once before loading QML.
void registerProfilesQmlModule();

}  // namespace vantrel
