/*
 * Keeps the rows of a profile's custom groups in step with the stored list and marks those that
 * fail the validity check. Changes of the group list and of the profile's shared names both end in
 * sync(), which updates the rows first, then the marks, then the count and the loading flag. A
 * drop goes only to the provider, and the rows follow when its change comes back through sync().
 */
#include "views/overwrite/custom_groups_model.h"

#include "common/log.h"
#include "providers/app_container.h"
#include "providers/custom_overwrite_validity.h"
#include "views/overwrite/custom_overwrite_data.h"
#include "views/overwrite/row_text.h"

namespace vantrel {

CustomGroupsModel::CustomGroupsModel(QObject* parent) : IdRowsModel<ProxyGroup>(parent), m_deps(overwriteDeps()) {}

CustomGroupsModel::~CustomGroupsModel() = default;

void CustomGroupsModel::setProfileId(const QString& id) {
    const std::optional<qint64> value = parseRowId(id);
    if (value == m_id) return;
    m_id = value;
    m_subscriptions.clear();
    m_data.reset();
    if (m_id && m_deps.container) {
        m_subscriptions += m_deps.container->overwrite.proxyGroupsProvider(*m_id).listenChanges([this] { sync(); });
        m_data = customOverwriteData(m_deps, *m_id);
        if (m_data) m_subscriptions += m_data->listenChanges([this] { sync(); });
    }
    emit profileIdChanged();
    sync();
}

void CustomGroupsModel::sync() {
    std::vector<ProxyGroup> next;
    bool loading = false;
    if (m_id && m_deps.container) {
        ProxyGroups& groups = m_deps.container->overwrite.proxyGroupsProvider(*m_id);
        next = groups.get();
        loading = groups.loadState() == LoadState::loading;
    }
    // Abnormal: names a target or provider the profile lacks. Without the
    // profile's names nothing is judged yet.
    std::set<qint64> abnormal;
    if (m_data)
        for (const ProxyGroup& g : next)
            if (!customOverwriteGroupIsValid(m_data->get(), g)) abnormal.insert(g.id);
    // Taken before syncItems() changes the rows; a list of the same length with other groups
    // signals no count change.
    const int before = count();
    syncItems(next);
    if (abnormal != m_abnormal) {
        const std::set<qint64> was = std::exchange(m_abnormal, std::move(abnormal));
        // The rows already have their new order, so marks are compared by id, not by row. If group
        // 7 turns abnormal and group 9 stays so, only the row of 7 is signalled.
        for (int i = 0; i < count(); ++i) {
            const qint64 gid = m_items[std::size_t(i)].id;
            if ((was.count(gid) > 0) != (m_abnormal.count(gid) > 0)) emit dataChanged(index(i), index(i), {AbnormalRole});
        }
    }
    if (before != count()) emit countChanged();
    if (loading != m_loading) {
        m_loading = loading;
        emit loadingChanged();
    }
}

QVariant CustomGroupsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) return {};
    const ProxyGroup& g = m_items[std::size_t(index.row())];
    switch (role) {
        case IdRole: return QString::number(g.id);
        case NameRole: return g.name;
        // The enum's number is the index, so the name list must keep the order of the enum's
        // values.
        case TypeNameRole: return groupTypeValueList()[std::size_t(g.type)];
        case IconRole: return g.icon.value_or(QString());
        case AbnormalRole: return m_abnormal.count(g.id) > 0;
        case PositionRole: return rowPositionText(index.row(), count());
        default: return {};
    }
}

QHash<int, QByteArray> CustomGroupsModel::roleNames() const {
    return {{IdRole, "groupId"},       {NameRole, "name"},         {TypeNameRole, "typeName"},
            {IconRole, "icon"},        {AbnormalRole, "abnormal"}, {PositionRole, "position"}};
}

void CustomGroupsModel::move(int from, int to) {
    if (!m_id || !m_deps.container || from < 0 || from >= count() || to < 0 || to > count()) return;
    // The drop position is a gap between rows: for row 2, gaps 2 and 3 are its own two edges. With
    // 4 rows, gap 4 is the end of the list, which is why the check above lets it equal count().
    if (to == from || to == from + 1) return;  // dropped where it was
    // An exception from the provider must stop here, since it must not pass into Qt's event
    // handling.
    try {
        m_deps.container->overwrite.proxyGroupsProvider(*m_id).order(from, to);
    } catch (const std::exception& e) {
        appLog(QStringLiteral("custom groups order ===> ") + QString::fromUtf8(e.what()), LogLevel::warning);
    }
}

}  // namespace vantrel
