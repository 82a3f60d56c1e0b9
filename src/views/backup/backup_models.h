#pragma once

#include <memory>
#include <optional>

#include <QColor>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include "models/dav_props.h"
#include "state/observable.h"

namespace vantrel {

class DAVClient;

namespace backup {
// The message under the address field, or "" when it passes: not empty, and
// an http or https address with a host.
QString addressError(const QString& text);
// The message of the file dialog, or "" when it passes: not empty, no "/",
// "\", ".." and no control characters.
QString fileNameError(const QString& text);
// The binding without its file name: what the reachability check compares.
std::optional<DAVProps> withoutFileName(std::optional<DAVProps> props);
}  // namespace backup

// The backup and restore page: the WebDAV binding and whether its server
// answers, the four operations (one at a time), and the restore strategy.
class BackupAndRestoreModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool bound READ bound NOTIFY boundChanged)
    Q_PROPERTY(QString user READ user NOTIFY userChanged)
    Q_PROPERTY(QString fileName READ fileName NOTIFY fileNameChanged)
    // "pending", "up" or "down".
    Q_PROPERTY(QString reachability READ reachability NOTIFY reachabilityChanged)
    // An operation of this page (or another page's of the same kind) runs.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString restoreStrategy READ restoreStrategy NOTIFY restoreStrategyChanged)
    Q_PROPERTY(QStringList restoreStrategies READ restoreStrategies CONSTANT)

public:
    explicit BackupAndRestoreModel(QObject* parent = nullptr);
    ~BackupAndRestoreModel() override;

    bool bound() const { return m_binding.has_value(); }
    QString user() const;
    QString fileName() const { return m_binding ? m_binding->fileName : QString(); }
    QString reachability() const { return m_reachability; }
    bool busy() const { return m_running || m_loading; }
    QString restoreStrategy() const;
    QStringList restoreStrategies() const;

    // `design` with its hue turned towards `source` (at most 15 degrees), as
    // Material harmonises fixed colours with a scheme.
    Q_INVOKABLE QColor harmonized(const QColor& design, const QColor& source) const;
    Q_INVOKABLE void setRestoreStrategy(const QString& name);
    Q_INVOKABLE QString fileNameError(const QString& text) const { return backup::fileNameError(text); }
    // Checked again here; true when written.
    Q_INVOKABLE bool submitFileName(const QString& text);

    // Each gives false when it does not start: another one runs, or (for the
    // WebDAV ones) no account is bound. `option`: "all" or "onlyProfiles".
    Q_INVOKABLE bool backupOnWebDAV();
    Q_INVOKABLE bool restoreOnWebDAV(const QString& option);
    Q_INVOKABLE bool backupOnLocal();
    Q_INVOKABLE bool restoreOnLocal(const QString& option);

signals:
    void boundChanged();
    void userChanged();
    void fileNameChanged();
    void reachabilityChanged();
    void busyChanged();
    void restoreStrategyChanged();
    // An operation ended: with success, failure or a cancelled dialog.
    void operationFinished(bool succeeded);

private:
    // The work of each operation, awaited to its end; `model` may be gone by then.
    static QCoro::Task<> checkReachability(std::shared_ptr<DAVClient> client, QPointer<BackupAndRestoreModel> model,
                                           quint64 check);
    static QCoro::Task<> runBackupOnWebDAV(std::shared_ptr<DAVClient> client, QPointer<BackupAndRestoreModel> model);
    static QCoro::Task<> runRestoreOnWebDAV(std::shared_ptr<DAVClient> client, int option,
                                            QPointer<BackupAndRestoreModel> model);
    static QCoro::Task<> runBackupOnLocal(QPointer<BackupAndRestoreModel> model);
    static QCoro::Task<> runRestoreOnLocal(int option, QPointer<BackupAndRestoreModel> model);

    void updateBinding(const std::optional<DAVProps>& binding);
    void setReachability(const QString& value);
    void setRunning(bool running);
    bool begin();
    void end(bool succeeded);

    std::optional<DAVProps> m_binding;
    std::optional<DAVProps> m_seen;  // without its file name
    std::shared_ptr<DAVClient> m_client;
    QString m_reachability = QStringLiteral("pending");
    quint64 m_check = 0;
    bool m_running = false;
    bool m_loading = false;
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
    Subscriptions m_subscriptions;
};

// The WebDAV form: three drafts, the messages once Save was pressed, Save
// and Delete. Save writes the binding with the texts as typed.
class WebDAVForm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString address READ address WRITE setAddress NOTIFY addressChanged)
    Q_PROPERTY(QString account READ account WRITE setAccount NOTIFY accountChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(bool passwordHidden READ passwordHidden WRITE setPasswordHidden NOTIFY passwordHiddenChanged)
    // Whether a binding was given to edit (then Delete is offered).
    Q_PROPERTY(bool editing READ editing NOTIFY editingChanged)
    Q_PROPERTY(QString addressError READ addressError NOTIFY errorsChanged)
    Q_PROPERTY(QString accountError READ accountError NOTIFY errorsChanged)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY errorsChanged)

public:
    explicit WebDAVForm(QObject* parent = nullptr);

    QString address() const { return m_address; }
    void setAddress(const QString& value);
    QString account() const { return m_account; }
    void setAccount(const QString& value);
    QString password() const { return m_password; }
    void setPassword(const QString& value);
    bool passwordHidden() const { return m_passwordHidden; }
    void setPasswordHidden(bool value);
    bool editing() const { return m_editing; }
    QString addressError() const { return m_checked ? backup::addressError(m_address) : QString(); }
    QString accountError() const;
    QString passwordError() const;

    // Fills the drafts from the stored binding (edit) or leaves them empty.
    Q_INVOKABLE void start(bool edit);
    // Writes the binding and sends `done` when all three pass.
    Q_INVOKABLE bool submit();
    // Removes the binding and sends `done`.
    Q_INVOKABLE void remove();

signals:
    void addressChanged();
    void accountChanged();
    void passwordChanged();
    void passwordHiddenChanged();
    void editingChanged();
    void errorsChanged();
    void done();

private:
    QString m_address;
    QString m_account;
    QString m_password;
    bool m_passwordHidden = true;
    bool m_editing = false;
    bool m_checked = false;
    QString m_editedFileName;
};

// Registers the QML module "Vantrel.Backup" (linked statically).
void registerBackupQmlModule();

}  // namespace vantrel
