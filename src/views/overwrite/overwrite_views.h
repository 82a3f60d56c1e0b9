#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include <QColor>
#include <QFont>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include "models/profile.h"
#include "models/rule.h"
#include "models/script.h"
#include "enum/enum_traits.h"
#include "state/observable.h"
#include "views/overwrite/id_rows_model.h"
#include "views/overwrite/rule_logic.h"

class QJSEngine;
class QQmlEngine;

namespace vantrel {

class AppContainer;
class CoreController;
class RuleList;

// What the overwrite pages work with. The app's come from its state and
// actions; tests install their own.
struct OverwriteDeps {
    AppContainer* container = nullptr;
    // Parses profiles for the custom overwrite's names; none: no names from the profile.
    CoreController* core = nullptr;
    // Applies the current profile again after the next frame (only a changed configuration reaches the core).
    std::function<void()> autoApply;
};
OverwriteDeps overwriteDeps();
void setOverwriteDeps(std::optional<OverwriteDeps> deps);

// The stored scripts, each marked when it is the profile's.
class ScriptChoiceModel : public IdRowsModel<Script> {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { IdRole = Qt::UserRole + 1, LabelRole, SelectedRole };
    using IdRowsModel<Script>::IdRowsModel;

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_items.size()); }
    void sync(const std::vector<Script>& scripts, std::optional<qint64> chosen);

signals:
    void countChanged();

protected:
    qint64 idOf(const Script& s) const override { return s.id; }

private:
    std::optional<qint64> m_chosen;
};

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

// The rows of a rule list with a selection over them: the roles every rule
// list shows, selecting, deleting the selection after a question, and
// reordering by a drop. Subclasses name the list and how a rule is judged.
class RuleRowsModel : public IdRowsModel<Rule> {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(int selectionCount READ selectionCount NOTIFY selectionChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        TypeNameRole,
        ContentRole,
        TargetRole,
        HasTargetRole,
        InvalidRole,
        ToneRole,
        InfoMessageRole,
        SelectedRole,
        PositionRole,
    };

    explicit RuleRowsModel(QObject* parent = nullptr);
    ~RuleRowsModel() override;

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_items.size()); }
    bool loading() const { return m_loading; }
    int selectionCount() const { return int(m_selection.size()); }
    const std::set<qint64>& selection() const { return m_selection; }
    const std::vector<Rule>& rules() const { return m_items; }

    Q_INVOKABLE void toggle(const QString& id);
    Q_INVOKABLE void selectAll();
    Q_INVOKABLE void clearSelection();
    // The back action: true when it only cleared the selection.
    Q_INVOKABLE bool back();
    // Asks, then deletes the selected rules and clears the selection.
    Q_INVOKABLE void deleteSelected();
    QCoro::Task<> runDeleteSelected();
    // A drop: from the row's index to the drop position (counted before the row was taken out).
    Q_INVOKABLE void move(int from, int to);

signals:
    void countChanged();
    void loadingChanged();
    void selectionChanged();

protected:
    qint64 idOf(const Rule& r) const override { return r.id; }
    QList<int> positionRoles() const override { return {PositionRole}; }

    // The list shown, or none.
    virtual RuleList* list() const = 0;
    virtual RuleStatus status(const Rule& rule) const = 0;
    virtual QString typeName(const Rule& rule) const = 0;
    // Names the list in log lines.
    virtual QString what() const = 0;

    // Shows the list as it now stands; rules that are gone leave the selection.
    void syncFromList();
    void setSelection(std::set<qint64> next);

    std::shared_ptr<int> m_alive = std::make_shared<int>(0);

private:
    bool m_loading = true;
    std::set<qint64> m_selection;
};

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

// The global added rules, each with its switch for one profile.
class GlobalRuleSwitchesModel : public IdRowsModel<Rule> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString profileId READ profileId WRITE setProfileId NOTIFY profileIdChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)

public:
    enum Role { IdRole = Qt::UserRole + 1, LineRole, OnRole, PositionRole };

    explicit GlobalRuleSwitchesModel(QObject* parent = nullptr);
    ~GlobalRuleSwitchesModel() override;

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString profileId() const { return m_id ? QString::number(*m_id) : QString(); }
    void setProfileId(const QString& id);
    int count() const { return int(m_items.size()); }
    bool loading() const { return m_loading; }

    // Off writes a disabled link for this profile; on removes it.
    Q_INVOKABLE void setOn(const QString& id, bool on);

signals:
    void profileIdChanged();
    void countChanged();
    void loadingChanged();

protected:
    qint64 idOf(const Rule& r) const override { return r.id; }
    QList<int> positionRoles() const override { return {PositionRole}; }

private:
    void sync();

    OverwriteDeps m_deps;
    std::optional<qint64> m_id;
    bool m_loading = true;
    std::set<qint64> m_disabled;
    Subscriptions m_subscriptions;
};

// The add-or-edit dialog's drafts. It stores nothing: `submit()` checks the
// fields and, when they are sound, makes `result()` and says `done`. A stored
// MATCH rule (imported) can be edited here: it takes no content.
class RuleEditor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isEdit READ isEdit NOTIFY ruleChanged)
    Q_PROPERTY(QStringList actionTexts READ actionTexts CONSTANT)
    Q_PROPERTY(QStringList targetOptions READ targetOptions CONSTANT)
    Q_PROPERTY(int actionIndex READ actionIndex WRITE setActionIndex NOTIFY draftChanged)
    Q_PROPERTY(QString actionText READ actionText NOTIFY draftChanged)
    Q_PROPERTY(bool hasParams READ hasParams NOTIFY draftChanged)
    Q_PROPERTY(bool hasContent READ hasContent NOTIFY draftChanged)
    Q_PROPERTY(QString content READ content WRITE setContent NOTIFY draftChanged)
    Q_PROPERTY(QString target READ target WRITE setTarget NOTIFY draftChanged)
    Q_PROPERTY(bool noResolve READ noResolve WRITE setNoResolve NOTIFY draftChanged)
    Q_PROPERTY(bool src READ src WRITE setSrc NOTIFY draftChanged)
    Q_PROPERTY(QString contentError READ contentError NOTIFY errorsChanged)
    Q_PROPERTY(QString targetError READ targetError NOTIFY errorsChanged)

public:
    explicit RuleEditor(QObject* parent = nullptr);

    void setRule(const std::optional<Rule>& rule);
    bool isEdit() const { return m_rule.has_value(); }
    QStringList actionTexts() const;
    QStringList targetOptions() const;
    int actionIndex() const;
    void setActionIndex(int index);
    QString actionText() const;
    bool hasParams() const;
    bool hasContent() const { return ruleActionHasCondition(m_action); }
    QString content() const { return m_content; }
    void setContent(const QString& v);
    QString target() const { return m_target; }
    void setTarget(const QString& v);
    bool noResolve() const { return m_noResolve; }
    void setNoResolve(bool v);
    bool src() const { return m_src; }
    void setSrc(bool v);
    QString contentError() const { return m_contentError; }
    QString targetError() const { return m_targetError; }
    const std::optional<Rule>& result() const { return m_result; }

    Q_INVOKABLE void submit();

signals:
    void ruleChanged();
    void draftChanged();
    void errorsChanged();
    void done();

private:
    std::optional<Rule> m_rule;
    RuleAction m_action = RuleAction::DOMAIN;
    QString m_content, m_target;
    bool m_noResolve = false, m_src = false;
    QString m_contentError, m_targetError;
    std::optional<Rule> m_result;
};

// Colours and measures the rule rows share.
class RuleLook : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    static RuleLook* create(QQmlEngine*, QJSEngine*) { return new RuleLook; }
    // The target's colour for a row's tone.
    Q_INVOKABLE QColor toneColor(const QString& tone, const QColor& primary, const QColor& tertiary, const QColor& error) const;
    // The same style in the monospace family the rule rows use.
    Q_INVOKABLE QFont mono(QFont font) const;
    // One height for every rule row, fixed at its first use.
    Q_INVOKABLE double ruleItemHeight(double bodyLargeHeight, double bodyMediumHeight);

private:
    std::optional<double> m_height;
};

// Makes the module "Vantrel.Overwrite" importable; call once before loading QML.
void registerOverwriteQmlModule();

}  // namespace vantrel
