#pragma once

#include <memory>
#include <optional>
#include <set>
#include <vector>

#include <QAbstractListModel>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "core/actions/core_facing_providers.h"
#include "models/proxy_group.h"
#include "models/rule.h"
#include "state/observable.h"
#include "views/overwrite/id_rows_model.h"
#include "views/overwrite/overwrite_views.h"

namespace vantrel {

// One profile's names for the custom overwrite, shared by the custom pages
// that are open and parsed again when the first of them opens. None without
// a container or a core.
std::shared_ptr<CustomOverwriteDateProvider> customOverwriteData(const OverwriteDeps& deps, qint64 profileId);

// What the custom mode shows under the mode cards: the two list sizes and the
// quick fill from the profile's own groups and rules.
class CustomContentModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString profileId READ profileId WRITE setProfileId NOTIFY profileIdChanged)
    Q_PROPERTY(int groupsCount READ groupsCount NOTIFY groupsCountChanged)
    Q_PROPERTY(int rulesCount READ rulesCount NOTIFY rulesCountChanged)
    Q_PROPERTY(bool showQuickFill READ showQuickFill NOTIFY showQuickFillChanged)

public:
    explicit CustomContentModel(QObject* parent = nullptr);
    ~CustomContentModel() override;

    QString profileId() const { return m_id ? QString::number(*m_id) : QString(); }
    void setProfileId(const QString& id);
    int groupsCount() const { return m_groupsCount; }
    int rulesCount() const { return m_rulesCount; }
    bool showQuickFill() const { return m_showQuickFill; }

    // Asks, then replaces both custom lists by the profile's own; refused,
    // writing nothing, when a rule's content holds a comma.
    Q_INVOKABLE void quickFill();
    QCoro::Task<> runQuickFill();

signals:
    void profileIdChanged();
    void groupsCountChanged();
    void rulesCountChanged();
    void showQuickFillChanged();

private:
    void sync();

    OverwriteDeps m_deps;
    std::optional<qint64> m_id;
    std::shared_ptr<CustomOverwriteDateProvider> m_data;
    int m_groupsCount = -1;
    int m_rulesCount = -1;
    bool m_showQuickFill = false;
    Subscriptions m_subscriptions;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

// The profile's custom groups in their stored order, each marked when it
// names something the profile does not have.
class CustomGroupsModel : public IdRowsModel<ProxyGroup> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString profileId READ profileId WRITE setProfileId NOTIFY profileIdChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)

public:
    enum Role { IdRole = Qt::UserRole + 1, NameRole, TypeNameRole, IconRole, AbnormalRole, PositionRole };

    explicit CustomGroupsModel(QObject* parent = nullptr);
    ~CustomGroupsModel() override;

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString profileId() const { return m_id ? QString::number(*m_id) : QString(); }
    void setProfileId(const QString& id);
    int count() const { return int(m_items.size()); }
    bool loading() const { return m_loading; }

    // A drop: from the row's index to the drop position (counted before the row was taken out).
    Q_INVOKABLE void move(int from, int to);

signals:
    void profileIdChanged();
    void countChanged();
    void loadingChanged();

protected:
    qint64 idOf(const ProxyGroup& g) const override { return g.id; }
    QList<int> positionRoles() const override { return {PositionRole}; }

private:
    void sync();

    OverwriteDeps m_deps;
    std::optional<qint64> m_id;
    std::shared_ptr<CustomOverwriteDateProvider> m_data;
    std::set<qint64> m_abnormal;
    bool m_loading = true;
    Subscriptions m_subscriptions;
};

// The working copy of one custom group while its sheet is open. Every edit
// replaces the copy; only `save()` and `deleteGroup()` write.
class ProxyGroupEditor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString profileId READ profileId WRITE setProfileId NOTIFY profileIdChanged)
    Q_PROPERTY(bool isNew READ isNew NOTIFY isNewChanged)
    Q_PROPERTY(bool changed READ changed NOTIFY changedChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(int typeIndex READ typeIndex WRITE setTypeIndex NOTIFY typeChanged)
    Q_PROPERTY(QString typeName READ typeName NOTIFY typeChanged)
    Q_PROPERTY(QStringList typeOptions READ typeOptions CONSTANT)
    Q_PROPERTY(QString icon READ icon NOTIFY iconChanged)
    Q_PROPERTY(bool iconAbsent READ iconAbsent NOTIFY iconChanged)
    Q_PROPERTY(bool hidden READ hidden WRITE setHidden NOTIFY hiddenChanged)
    Q_PROPERTY(bool disableUDP READ disableUDP WRITE setDisableUDP NOTIFY disableUDPChanged)
    Q_PROPERTY(bool lazy READ lazy WRITE setLazy NOTIFY lazyChanged)
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY filterChanged)
    Q_PROPERTY(QString excludeFilter READ excludeFilter WRITE setExcludeFilter NOTIFY excludeFilterChanged)
    Q_PROPERTY(QString excludeType READ excludeType WRITE setExcludeType NOTIFY excludeTypeChanged)
    Q_PROPERTY(QString expectedStatus READ expectedStatus WRITE setExpectedStatus NOTIFY expectedStatusChanged)
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(QString maxFailedTimes READ maxFailedTimes WRITE setMaxFailedTimes NOTIFY maxFailedTimesChanged)
    Q_PROPERTY(QString interval READ interval WRITE setInterval NOTIFY intervalChanged)
    Q_PROPERTY(bool includeAllProxies READ includeAllProxies WRITE setIncludeAllProxies NOTIFY includeAllProxiesChanged)
    Q_PROPERTY(bool includeAllProviders READ includeAllProviders WRITE setIncludeAllProviders NOTIFY includeAllProvidersChanged)
    Q_PROPERTY(QStringList proxies READ proxies NOTIFY proxiesChanged)
    Q_PROPERTY(QStringList use READ use NOTIFY useChanged)
    Q_PROPERTY(bool proxiesValid READ proxiesValid NOTIFY proxiesValidChanged)
    Q_PROPERTY(bool useValid READ useValid NOTIFY useValidChanged)

public:
    explicit ProxyGroupEditor(QObject* parent = nullptr);
    ~ProxyGroupEditor() override;

    QString profileId() const { return m_profileId ? QString::number(*m_profileId) : QString(); }
    void setProfileId(const QString& id);
    // Starts on the stored group of that id, or on a new group without one.
    Q_INVOKABLE void begin(const QString& groupId);
    void begin(const ProxyGroup& group);

    const ProxyGroup& group() const { return m_group; }
    bool isNew() const { return m_group.id == -1; }
    bool changed() const { return !(m_group == m_origin); }
    QString name() const { return m_group.name; }
    void setName(const QString& v);
    int typeIndex() const { return int(m_group.type); }
    void setTypeIndex(int index);
    QString typeName() const;
    QStringList typeOptions() const;
    QString icon() const { return m_group.icon.value_or(QString()); }
    bool iconAbsent() const { return !m_group.icon.has_value(); }
    // What the icon page gave back; an empty text too.
    Q_INVOKABLE void setIcon(const QString& v);
    bool hidden() const { return m_group.hidden.value_or(false); }
    void setHidden(bool v);
    bool disableUDP() const { return m_group.disableUDP.value_or(false); }
    void setDisableUDP(bool v);
    bool lazy() const { return m_group.lazy.value_or(false); }
    void setLazy(bool v);
    QString filter() const { return m_group.filter.value_or(QString()); }
    void setFilter(const QString& v);
    QString excludeFilter() const { return m_group.excludeFilter.value_or(QString()); }
    void setExcludeFilter(const QString& v);
    QString excludeType() const { return m_group.excludeType.value_or(QString()); }
    void setExcludeType(const QString& v);
    QString expectedStatus() const { return m_group.expectedStatus.value_or(QString()); }
    void setExpectedStatus(const QString& v);
    QString url() const { return m_group.url.value_or(QString()); }
    void setUrl(const QString& v);
    QString maxFailedTimes() const;
    void setMaxFailedTimes(const QString& v);
    QString interval() const;
    void setInterval(const QString& v);
    bool includeAllProxies() const { return m_group.includeAllProxies.value_or(false); }
    void setIncludeAllProxies(bool v);
    bool includeAllProviders() const { return m_group.includeAllProviders.value_or(false); }
    void setIncludeAllProviders(bool v);
    QStringList proxies() const;
    QStringList use() const;
    bool proxiesValid() const { return m_proxiesValid; }
    bool useValid() const { return m_useValid; }

    // The members or the providers list ("proxies" or "use"); absent counts as empty.
    std::vector<QString> list(const QString& kind) const;
    void setList(const QString& kind, std::vector<QString> names);
    const CustomOverwriteDate* data() const { return m_data ? &m_data->get() : nullptr; }
    const ClashConfig* config() const;
    const CustomOverwriteDateProvider* dataProvider() const { return m_data.get(); }

    // Hands the copy to the store; false, with the reason shown, when refused.
    Q_INVOKABLE bool save();
    // Asks, then deletes the group under its stored name and closes.
    Q_INVOKABLE void deleteGroup();
    QCoro::Task<> runDelete();
    // Back on the form, or a tap outside (`deeper`: a page is open above the form).
    Q_INVOKABLE void requestExit(bool fromOutside, bool deeper);
    QCoro::Task<> runExit(bool fromOutside, bool deeper);
    // The sheet is gone; answers that still arrive change nothing.
    Q_INVOKABLE void dismiss();

signals:
    void profileIdChanged();
    void isNewChanged();
    void changedChanged();
    void nameChanged();
    void typeChanged();
    void iconChanged();
    void hiddenChanged();
    void disableUDPChanged();
    void lazyChanged();
    void filterChanged();
    void excludeFilterChanged();
    void excludeTypeChanged();
    void expectedStatusChanged();
    void urlChanged();
    void maxFailedTimesChanged();
    void intervalChanged();
    void includeAllProxiesChanged();
    void includeAllProvidersChanged();
    void proxiesChanged();
    void useChanged();
    void proxiesValidChanged();
    void useValidChanged();
    // The save or delete is done, or the user left: close the sheet.
    void closeRequested();
    // The profile's names changed (validity of rows and candidates).
    void namesChanged();

private:
    void apply(ProxyGroup next);
    void updateValidity();

    OverwriteDeps m_deps;
    std::optional<qint64> m_profileId;
    std::shared_ptr<CustomOverwriteDateProvider> m_data;
    ProxyGroup m_group;
    ProxyGroup m_origin;
    bool m_proxiesValid = true;
    bool m_useValid = true;
    Subscriptions m_subscriptions;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

// Rows of names that change by their place: a changed run of rows is
// removed and inserted, rows that stay keep their place.
template <typename Row>
class NameRowsModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }

protected:
    void setRows(std::vector<Row> next) {
        const std::size_t oldSize = m_rows.size();
        const std::size_t newSize = next.size();
        std::size_t head = 0;
        while (head < oldSize && head < newSize && m_rows[head].name == next[head].name) ++head;
        std::size_t tail = 0;
        while (tail < oldSize - head && tail < newSize - head &&
               m_rows[oldSize - 1 - tail].name == next[newSize - 1 - tail].name)
            ++tail;
        if (oldSize - head - tail > 0) {
            beginRemoveRows({}, int(head), int(oldSize - tail - 1));
            m_rows.erase(m_rows.begin() + std::ptrdiff_t(head), m_rows.begin() + std::ptrdiff_t(oldSize - tail));
            endRemoveRows();
        }
        if (newSize - head - tail > 0) {
            beginInsertRows({}, int(head), int(newSize - tail - 1));
            m_rows.insert(m_rows.begin() + std::ptrdiff_t(head), next.begin() + std::ptrdiff_t(head),
                          next.begin() + std::ptrdiff_t(newSize - tail));
            endInsertRows();
        }
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            if (m_rows[i] == next[i]) continue;
            m_rows[i] = next[i];
            emit QAbstractListModel::dataChanged(index(int(i)), index(int(i)));
        }
    }

    std::vector<Row> m_rows;
};

struct NameRow {
    QString name;
    QString subtitle;
    QString section;  // candidates: "targets", "groups", "proxies" or "providers"
    bool invalid = false;
    bool marked = false;
    QString position;
    bool operator==(const NameRow&) const = default;
};

// A list of names that follows the group being edited, for one kind:
// its members ("proxies") or its providers ("use"). Changing the kind drops
// the marks of the kind before.
class GroupEditorNamesModel : public NameRowsModel<NameRow> {
    Q_OBJECT
    Q_PROPERTY(ProxyGroupEditor* editor READ editor WRITE setEditor NOTIFY editorChanged)
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY kindChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    ~GroupEditorNamesModel() override;

    ProxyGroupEditor* editor() const { return m_editor; }
    void setEditor(ProxyGroupEditor* editor);
    QString kind() const { return m_kind; }
    void setKind(const QString& kind);
    int count() const { return int(m_rows.size()); }

signals:
    void editorChanged();
    void kindChanged();
    void countChanged();

protected:
    // `followsGroupName`: the rows depend on the group's own name too.
    GroupEditorNamesModel(QObject* parent, bool followsGroupName);

    virtual void sync() = 0;
    virtual void clearMarks() = 0;
    void publish(std::vector<NameRow> next);
    bool providersKind() const { return m_kind == QLatin1String("use"); }

    QPointer<ProxyGroupEditor> m_editor;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);

private:
    QString m_kind = QStringLiteral("proxies");
    bool m_followsGroupName = false;
    std::vector<QMetaObject::Connection> m_connections;
};

// The members page ("proxies") or the providers page ("use") of the group
// being edited: its rows, removal marks applied together after a quiet
// spell, reordering and the include-all switch.
class GroupNamesModel : public GroupEditorNamesModel {
    Q_OBJECT
    QML_ELEMENT

public:
    enum Role { NameRole = Qt::UserRole + 1, SubtitleRole, InvalidRole, InfoMessageRole, MarkedRole, PositionRole };

    explicit GroupNamesModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Marks the name; the marks leave the list together once marking stops.
    Q_INVOKABLE void markRemove(const QString& name);
    // A row's dismiss animation ended: the wait starts again.
    Q_INVOKABLE void removalSettled();
    Q_INVOKABLE void move(int from, int to);
    Q_INVOKABLE void toggleIncludeAll();

private:
    void sync() override;
    void clearMarks() override { m_marks.clear(); }
    void scheduleRemove();

    std::set<QString> m_marks;
};

// The add page of the members ("proxies") or providers ("use"): what the
// profile offers that the group does not hold yet. Marks of one section are
// appended together, in the order marked, once marking stops.
class GroupCandidatesModel : public GroupEditorNamesModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool noData READ noData NOTIFY noDataChanged)

public:
    enum Role { NameRole = Qt::UserRole + 1, SubtitleRole, SectionRole, MarkedRole, PositionRole };

    explicit GroupCandidatesModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool noData() const { return m_noData; }

    Q_INVOKABLE void markAdd(const QString& name, const QString& section);

signals:
    void noDataChanged();

private:
    void sync() override;
    void clearMarks() override { m_marks.clear(); }

    std::map<QString, std::vector<QString>> m_marks;  // per section, in the order marked
    bool m_noData = true;
};

// The icon page: the text, and the recorded icon URLs that contain it.
class IconEditModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QStringList records READ records NOTIFY recordsChanged)
    Q_PROPERTY(bool previewable READ previewable NOTIFY textChanged)

public:
    explicit IconEditModel(QObject* parent = nullptr);
    ~IconEditModel() override;

    QString text() const { return m_text; }
    void setText(const QString& text);
    QStringList records() const { return m_records; }
    // An http, https or ftp URL with a host.
    bool previewable() const;
    // The first text: searched at once.
    Q_INVOKABLE void start(const QString& text);
    QCoro::Task<> search();

signals:
    void textChanged();
    void recordsChanged();

private:
    void setRecords(QStringList records);

    OverwriteDeps m_deps;
    QString m_text;
    QStringList m_records;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

// A profile's custom rules, the selection over them, and their validity
// against the profile's targets and sub-rules.
class CustomRulesModel : public RuleRowsModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString profileId READ profileId WRITE setProfileId NOTIFY profileIdChanged)

public:
    explicit CustomRulesModel(QObject* parent = nullptr);
    ~CustomRulesModel() override;

    QString profileId() const { return m_id ? QString::number(*m_id) : QString(); }
    void setProfileId(const QString& id);

signals:
    void profileIdChanged();

protected:
    RuleList* list() const override;
    // A target must be a group or proxy of the profile, a sub-rule one of its sub-rules.
    RuleStatus status(const Rule& rule) const override;
    QString typeName(const Rule& rule) const override { return enumName(rule.ruleAction); }
    QString what() const override { return QStringLiteral("custom rules"); }

private:
    void sync();

    OverwriteDeps m_deps;
    std::optional<qint64> m_id;
    std::shared_ptr<CustomOverwriteDateProvider> m_data;
    OrderedSet<QString> m_targets;
    OrderedSet<QString> m_subRules;
    Subscriptions m_subscriptions;
};

// The working copy of one custom rule while its sheet is open, with what its
// pickers offer. Only `save()` writes.
class CustomRuleEditor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString profileId READ profileId WRITE setProfileId NOTIFY profileIdChanged)
    Q_PROPERTY(bool isNew READ isNew NOTIFY isNewChanged)
    Q_PROPERTY(bool changed READ changed NOTIFY changedChanged)
    Q_PROPERTY(QString typeName READ typeName NOTIFY typeChanged)
    Q_PROPERTY(bool hasParams READ hasParams NOTIFY typeChanged)
    Q_PROPERTY(bool isRuleSet READ isRuleSet NOTIFY typeChanged)
    Q_PROPERTY(bool isSubRule READ isSubRule NOTIFY typeChanged)
    Q_PROPERTY(bool hasContent READ hasContent NOTIFY typeChanged)
    Q_PROPERTY(QString content READ content WRITE setContent NOTIFY contentChanged)
    Q_PROPERTY(QString target READ target WRITE setTarget NOTIFY targetChanged)
    Q_PROPERTY(bool targetValid READ targetValid NOTIFY targetValidChanged)
    Q_PROPERTY(QString ruleProvider READ ruleProvider WRITE setRuleProvider NOTIFY ruleProviderChanged)
    Q_PROPERTY(QString subRule READ subRule WRITE setSubRule NOTIFY subRuleChanged)
    Q_PROPERTY(bool noResolve READ noResolve WRITE setNoResolve NOTIFY noResolveChanged)
    Q_PROPERTY(bool src READ src WRITE setSrc NOTIFY srcChanged)
    Q_PROPERTY(QString line READ line NOTIFY lineChanged)
    Q_PROPERTY(QVariantList typeOptions READ typeOptions CONSTANT)
    Q_PROPERTY(QVariantList groupTargets READ groupTargets NOTIFY choicesChanged)
    Q_PROPERTY(QVariantList proxyTargets READ proxyTargets NOTIFY choicesChanged)
    Q_PROPERTY(QStringList ruleSets READ ruleSets NOTIFY choicesChanged)
    Q_PROPERTY(QStringList subRules READ subRules NOTIFY choicesChanged)

public:
    explicit CustomRuleEditor(QObject* parent = nullptr);
    ~CustomRuleEditor() override;

    QString profileId() const { return m_profileId ? QString::number(*m_profileId) : QString(); }
    void setProfileId(const QString& id);
    // Starts on the stored rule of that id, or on a new rule without one.
    Q_INVOKABLE void begin(const QString& ruleId);
    void begin(const Rule& rule);

    const Rule& rule() const { return m_rule; }
    bool isNew() const { return m_rule.id == -1; }
    bool changed() const { return !(m_rule == m_origin); }
    QString typeName() const;
    Q_INVOKABLE void setType(const QString& storedName);
    bool hasParams() const;
    bool isRuleSet() const { return m_rule.ruleAction == RuleAction::RULE_SET; }
    bool isSubRule() const { return m_rule.ruleAction == RuleAction::SUB_RULE; }
    // The type's line has a typed condition: not RULE-SET (its set is picked) nor MATCH (none).
    bool hasContent() const { return !isRuleSet() && ruleActionHasCondition(m_rule.ruleAction); }
    QString content() const { return m_rule.content.value_or(QString()); }
    void setContent(const QString& v);
    QString target() const { return m_rule.ruleTarget.value_or(QString()); }
    void setTarget(const QString& v);
    bool targetValid() const { return m_targetValid; }
    QString ruleProvider() const { return m_rule.ruleProvider.value_or(QString()); }
    void setRuleProvider(const QString& v);
    QString subRule() const { return m_rule.subRule.value_or(QString()); }
    void setSubRule(const QString& v);
    bool noResolve() const { return m_rule.noResolve; }
    void setNoResolve(bool v);
    bool src() const { return m_rule.src; }
    void setSrc(bool v);
    QString line() const { return m_rule.rawValue(); }
    QVariantList typeOptions() const;
    QVariantList groupTargets() const;
    QVariantList proxyTargets() const;
    QStringList ruleSets() const;
    QStringList subRules() const;

    // Checks the values the type needs (content, or rule set, and target, or
    // sub-rule; a content that would split the line is refused), then stores
    // the rule; false, with the reason shown, when refused.
    Q_INVOKABLE bool save();
    Q_INVOKABLE void requestExit(bool fromOutside, bool deeper);
    QCoro::Task<> runExit(bool fromOutside, bool deeper);
    Q_INVOKABLE void dismiss();

signals:
    void profileIdChanged();
    void isNewChanged();
    void changedChanged();
    void typeChanged();
    void contentChanged();
    void targetChanged();
    void targetValidChanged();
    void ruleProviderChanged();
    void subRuleChanged();
    void noResolveChanged();
    void srcChanged();
    void lineChanged();
    void choicesChanged();
    void closeRequested();

private:
    void apply(Rule next);
    void updateValidity();

    OverwriteDeps m_deps;
    std::optional<qint64> m_profileId;
    std::shared_ptr<CustomOverwriteDateProvider> m_data;
    Rule m_rule = Rule::init();
    Rule m_origin = Rule::init();
    bool m_targetValid = true;
    Subscriptions m_subscriptions;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace vantrel
