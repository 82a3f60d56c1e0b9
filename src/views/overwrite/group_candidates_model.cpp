/*
 * Builds the list of names that can still be added to the edited group, in sections, and adds the
 * chosen ones after a short wait. sync() takes what the profile offers, drops what the group holds
 * and publishes the rest. markAdd() flags a row at once, then a debounced callback appends the
 * section's marks to the editor's list and syncs again, which removes those rows.
 */
#include "views/overwrite/group_candidates_model.h"

#include <algorithm>
#include <utility>

#include "common/debounce.h"
#include "views/overwrite/custom_timings.h"
#include "views/overwrite/row_text.h"

namespace vantrel {

// True because the group's own name is left out of the candidates, so a rename changes the rows.
GroupCandidatesModel::GroupCandidatesModel(QObject* parent) : GroupEditorNamesModel(parent, true) {}

void GroupCandidatesModel::sync() {
    std::vector<NameRow> next;
    // Stays true without an editor, when an empty list is published.
    bool noData = true;
    if (m_editor) {
        const std::vector<QString> held = m_editor->list(kind());
        // A group must not be offered as its own member. Provider names are not compared with the
        // group's name.
        const auto excluded = [&](const QString& n) {
            return std::find(held.begin(), held.end(), n) != held.end() ||
                   (!providersKind() && n == m_editor->name());
        };
        const auto marked = [&](const QString& section, const QString& n) {
            const auto it = m_marks.find(section);
            return it != m_marks.end() && std::find(it->second.begin(), it->second.end(), n) != it->second.end();
        };
        // Marked rows stay in the list but do not count for positions, which start over in each
        // section. With A, B, C and B marked, A is 0 of 2, C is 1 of 2 and B gets the middle
        // shape.
        const auto addSection = [&](const QString& section, const std::vector<std::pair<QString, QString>>& rows) {
            int unmarked = 0;
            for (const auto& r : rows)
                if (!marked(section, r.first)) ++unmarked;
            int visible = 0;
            for (const auto& [name, subtitle] : rows) {
                NameRow row;
                row.name = name;
                row.subtitle = subtitle;
                row.section = section;
                row.marked = marked(section, name);
                row.position = row.marked ? enumText(ItemPosition::middle) : rowPositionText(visible++, unmarked);
                next.push_back(row);
            }
        };
        const CustomOverwriteDate* data = m_editor->data();
        if (providersKind()) {
            std::vector<std::pair<QString, QString>> providers;
            if (const ClashConfig* config = m_editor->config())
                for (const QString& p : config->proxyProviders)
                    if (!excluded(p)) providers.emplace_back(p, QString());
            // Counted after exclusion, so this is also true when the group already holds every
            // provider. Marked ones still count as data.
            noData = providers.empty();
            addSection(QStringLiteral("providers"), providers);
        } else {
            std::vector<std::pair<QString, QString>> targets;
            for (const QString& t : ruleTargetBaseTargets())
                if (!excluded(t)) targets.emplace_back(t, t.toLower());
            std::vector<std::pair<QString, QString>> groups;
            std::vector<std::pair<QString, QString>> proxies;
            if (data) {
                for (const ProxyGroup& g : data->proxyGroups)
                    if (!excluded(g.name)) groups.emplace_back(g.name, groupTypeValue(g.type));
                for (const Proxy& p : data->proxies)
                    if (!excluded(p.name)) proxies.emplace_back(p.name, p.type);
            }
            // Only the built-in targets left counts as nothing to offer.
            noData = groups.empty() && proxies.empty();
            if (!noData) {
                addSection(QStringLiteral("targets"), targets);
                addSection(QStringLiteral("groups"), groups);
                addSection(QStringLiteral("proxies"), proxies);
            }
        }
    }
    // The rows are in place before noDataChanged goes out, so a handler sees both in step.
    publish(std::move(next));
    if (noData != m_noData) {
        m_noData = noData;
        emit noDataChanged();
    }
}

QVariant GroupCandidatesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) return {};
    const NameRow& r = m_rows[std::size_t(index.row())];
    switch (role) {
        case NameRole: return r.name;
        case SubtitleRole: return r.subtitle;
        case SectionRole: return r.section;
        case MarkedRole: return r.marked;
        case PositionRole: return r.position;
        default: return {};
    }
}

QHash<int, QByteArray> GroupCandidatesModel::roleNames() const {
    return {{NameRole, "name"}, {SubtitleRole, "subtitle"}, {SectionRole, "section"}, {MarkedRole, "marked"},
            {PositionRole, "position"}};
}

void GroupCandidatesModel::markAdd(const QString& name, const QString& section) {
    if (!m_editor) return;
    auto& marks = m_marks[section];
    // A second mark of the same name is ignored and does not restart the wait.
    if (std::find(marks.begin(), marks.end(), name) != marks.end()) return;
    marks.push_back(name);
    sync();
    const bool providers = providersKind();
    // The tag includes the section for proxies, so marks in "groups" and "proxies" wait
    // independently and neither call replaces the other.
    const Tag tag = providers ? Tag("AddProxyProvidersViewState_handleRealAdd")
                              : Tag(QStringLiteral("AddProxiesViewState_handleRealAdd_") + section);
    // The callback can outlive this model, so it checks this weak pointer before touching any
    // member through this.
    std::weak_ptr<int> alive = m_alive;
    debouncer().call(
        tag,
        [this, alive, section] {
            if (!alive.lock() || !m_editor) return;
            // Takes the marks and empties the section in one step. A change of kind has already
            // cleared them, so a late callback finds nothing and leaves the other kind's list
            // alone.
            std::vector<QString> added = std::exchange(m_marks[section], {});
            if (added.empty()) return;
            // The list is read now, not when the mark was made, so edits during the wait are kept.
            // Holding {A, B} with D then C marked gives {A, B, D, C}.
            std::vector<QString> names = m_editor->list(kind());
            names.insert(names.end(), added.begin(), added.end());
            m_editor->setList(kind(), std::move(names));
            sync();
        },
        providers ? customTimings().addProvidersDebounce : customTimings().addProxiesDebounce);
}

}  // namespace vantrel
