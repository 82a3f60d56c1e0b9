#pragma once

#include <optional>

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "enum/enum_traits.h"
#include "state/observable.h"
#include "views/overwrite/overwrite_deps.h"
#include "views/overwrite/rule_rows_model.h"

namespace vantrel {

// A profile's added rules, or with `global` the global added rules, the
// selection over them, and what their editors do with them.
class StandardRulesModel : public RuleRowsModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString profileId READ profileId WRITE setProfileId NOTIFY profileIdChanged)
    Q_PROPERTY(bool global READ global WRITE setGlobal NOTIFY globalChanged)

public:
    explicit StandardRulesModel(QObject* parent = nullptr);
    ~StandardRulesModel() override;

    QString profileId() const { return m_id ? QString::number(*m_id) : QString(); }
    void setProfileId(const QString& id);
    bool global() const { return m_global; }
    void setGlobal(bool global);

    // Fills the dialog with the rule of that id (none: a new rule).
    Q_INVOKABLE void openEditor(QObject* editor, const QString& id) const;
    // Stores what the dialog gave back.
    Q_INVOKABLE void put(QObject* editor);

signals:
    void profileIdChanged();
    void globalChanged();

protected:
    // None without a profile (and not global) or without the app's state.
    RuleList* list() const override;
    RuleStatus status(const Rule& rule) const override { return ruleStatus(rule, true); }
    QString typeName(const Rule& rule) const override { return enumText(rule.ruleAction); }
    QString what() const override { return QStringLiteral("added rules"); }

private:
    void watch();

    OverwriteDeps m_deps;
    std::optional<qint64> m_id;
    bool m_global = false;
    Subscription m_watch;
};

}  // namespace vantrel
