#pragma once

#include <optional>

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "models/profile.h"
#include "state/observable.h"
#include "views/overwrite/overwrite_deps.h"
#include "views/overwrite/script_choice_model.h"

namespace vantrel {

// The override page of one profile: its mode, its script, and the apply
// when the page closes.
class OverwritePageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString profileId READ profileId WRITE setProfileId NOTIFY profileIdChanged)
    Q_PROPERTY(bool exists READ exists NOTIFY existsChanged)
    Q_PROPERTY(QString overwriteType READ overwriteType NOTIFY overwriteTypeChanged)
    Q_PROPERTY(QString typeDesc READ typeDesc NOTIFY overwriteTypeChanged)
    Q_PROPERTY(QString scriptId READ scriptId NOTIFY scriptIdChanged)
    Q_PROPERTY(ScriptChoiceModel* scripts READ scripts CONSTANT)

public:
    explicit OverwritePageModel(QObject* parent = nullptr);
    ~OverwritePageModel() override;

    QString profileId() const { return m_id ? QString::number(*m_id) : QString(); }
    void setProfileId(const QString& id);
    bool exists() const { return m_profile.has_value(); }
    QString overwriteType() const;
    QString typeDesc() const;
    QString scriptId() const;
    ScriptChoiceModel* scripts() { return &m_scripts; }

    // Stores the mode at once; the selected card stores it again.
    Q_INVOKABLE void setType(const QString& type);
    // The chosen script tapped again clears the choice.
    Q_INVOKABLE void chooseScript(const QString& id);

signals:
    void profileIdChanged();
    void existsChanged();
    void overwriteTypeChanged();
    void scriptIdChanged();

private:
    void sync();

    OverwriteDeps m_deps;
    std::optional<qint64> m_id;
    std::optional<Profile> m_profile;
    ScriptChoiceModel m_scripts;
    Subscriptions m_subscriptions;
};

}  // namespace vantrel
