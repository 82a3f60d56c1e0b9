#pragma once

#include <memory>
#include <optional>

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "models/profile.h"
#include "views/profiles/profiles_deps.h"

namespace vantrel {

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

}  // namespace vantrel
