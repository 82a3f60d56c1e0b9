/*
 * Shows the names a group holds, flags those that no longer resolve, and handles removal and
 * reordering. Removal has two steps: markRemove() flags the row at once, and a debounced callback
 * later writes the list without the marked names. The editor owns the list, so changes are made on
 * a copy and passed back through setList().
 */
#include "views/overwrite/group_names_model.h"

#include "common/debounce.h"
#include "l10n/app_localizations.h"
#include "providers/custom_overwrite_validity.h"
#include "views/overwrite/custom_timings.h"
#include "views/overwrite/row_text.h"

namespace vantrel {

GroupNamesModel::GroupNamesModel(QObject* parent) : GroupEditorNamesModel(parent, false) {}

void GroupNamesModel::sync() {
    std::vector<NameRow> next;
    if (m_editor) {
        const std::vector<QString> names = m_editor->list(kind());
        const CustomOverwriteDate* data = m_editor->data();
        const ClashConfig* config = m_editor->config();
        const bool members = !providersKind();
        // Collected in a first pass because the position text of even the first row needs the
        // total.
        std::vector<QString> unmarked;
        for (const QString& n : names)
            if (!m_marks.count(n)) unmarked.push_back(n);
        int visible = 0;
        for (const QString& n : names) {
            NameRow row;
            row.name = n;
            if (members) {
                // A type found in the config wins over the built-in names. A name with neither
                // keeps an empty subtitle.
                if (config && config->proxyTypeMap.contains(n)) row.subtitle = config->proxyTypeMap.value(n);
                else if (n == QLatin1String("DIRECT") || n == QLatin1String("REJECT")) row.subtitle = n.toLower();
                // Without profile data nothing can be checked, so every row shows as invalid.
                row.invalid = !data || !customOverwriteTargetIsValid(*data, n);
            } else {
                row.invalid = !data || !customOverwriteProxyProviderIsValid(*data, n);
            }
            row.marked = m_marks.count(n) > 0;
            // Corners count the rows that are not on their way out.
            row.position = row.marked ? enumText(ItemPosition::middle) : rowPositionText(visible++, int(unmarked.size()));
            next.push_back(row);
        }
    }
    publish(std::move(next));
}

QVariant GroupNamesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) return {};
    const NameRow& r = m_rows[std::size_t(index.row())];
    const auto& l = AppLocalizations::current();
    switch (role) {
        case NameRole: return r.name;
        case SubtitleRole: return r.subtitle;
        case InvalidRole: return r.invalid;
        // Built for any row, valid or not; InvalidRole tells whether it applies.
        case InfoMessageRole: return providersKind() ? l.invalidProxyProvider(r.name) : l.invalidProxy(r.name);
        case MarkedRole: return r.marked;
        case PositionRole: return r.position;
        default: return {};
    }
}

QHash<int, QByteArray> GroupNamesModel::roleNames() const {
    return {{NameRole, "name"},       {SubtitleRole, "subtitle"}, {InvalidRole, "invalid"},
            {InfoMessageRole, "infoMessage"}, {MarkedRole, "marked"}, {PositionRole, "position"}};
}

void GroupNamesModel::markRemove(const QString& name) {
    if (!m_editor || m_marks.count(name)) return;
    m_marks.insert(name);
    sync();
    scheduleRemove();
}

// Starts the wait again for marks still pending, and does nothing when there are none.
void GroupNamesModel::removalSettled() {
    if (!m_marks.empty()) scheduleRemove();
}

void GroupNamesModel::scheduleRemove() {
    const Tag tag = providersKind() ? Tag("EditProxyProvidersViewState_handleRealRemove")
                                                   : Tag("EditProxiesViewState_handleRealRemove");
    std::weak_ptr<int> alive = m_alive;
    debouncer().call(
        tag,
        [this, alive] {
            // The page may have closed while the wait ran: its marks are dropped.
            if (!alive.lock() || !m_editor || m_marks.empty()) return;
            std::vector<QString> kept = m_editor->list(kind());
            // Marks are names, not rows, so every entry with a marked name goes. The marks are
            // cleared after this read and before setList(), so a sync it sets off sees none.
            std::erase_if(kept, [this](const QString& n) { return m_marks.count(n) > 0; });
            m_marks.clear();
            m_editor->setList(kind(), std::move(kept));
            sync();
        },
        customTimings().removeDebounce);
}

void GroupNamesModel::move(int from, int to) {
    if (!m_editor) return;
    std::vector<QString> names = m_editor->list(kind());
    // to is a gap between rows in the list before the move, so it may equal the size, meaning the
    // end; from must be an existing row.
    if (from < 0 || from >= int(names.size()) || to < 0 || to > int(names.size())) return;
    // Taking out an earlier row shifts the gap down by one. In A, B, C, D, moving 0 to 3 inserts
    // at 2 and gives B, C, A, D, while moving 3 to 1 needs no shift and gives A, D, B, C.
    if (from < to) --to;
    const QString moved = names[std::size_t(from)];
    names.erase(names.begin() + from);
    names.insert(names.begin() + to, moved);
    // There is no sync() here: the rows follow through the editor's change signals.
    m_editor->setList(kind(), std::move(names));
}

void GroupNamesModel::toggleIncludeAll() {
    if (!m_editor) return;
    if (providersKind()) m_editor->setIncludeAllProviders(!m_editor->includeAllProviders());
    else m_editor->setIncludeAllProxies(!m_editor->includeAllProxies());
}

}  // namespace vantrel
