/*
 * Presents a rule list as rows and keeps a set of selected rule ids beside them. A change in the
 * list comes in through syncFromList(), which updates the rows, trims the selection and then
 * signals count and loading; data() works out texts and tones on demand from the row's rule.
 * Selection changes pass through setSelection(), so row marks and counter stay in step. Deleting
 * and reordering go to the list itself, and the rows are not edited here.
 */
#include "views/overwrite/rule_rows_model.h"

#include "common/log.h"
#include "common/task.h"
#include "l10n/app_localizations.h"
#include "providers/global_state.h"
#include "providers/overwrite_lists.h"
#include "views/overwrite/row_text.h"

namespace vantrel {

namespace {

QString toneText(RuleTone tone) {
    switch (tone) {
        case RuleTone::direct: return QStringLiteral("direct");
        case RuleTone::reject: return QStringLiteral("reject");
        case RuleTone::valid: return QStringLiteral("valid");
        case RuleTone::invalid: return QStringLiteral("invalid");
    }
    return {};
}

}  // namespace

RuleRowsModel::RuleRowsModel(QObject* parent) : IdRowsModel<Rule>(parent) {}

RuleRowsModel::~RuleRowsModel() = default;

void RuleRowsModel::syncFromList() {
    std::vector<Rule> next;
    bool loading = false;
    if (RuleList* rules = list()) {
        next = rules->get();
        loading = rules->loadState() == LoadState::loading;
    }
    const int before = count();
    // The rows go first: the trimming below looks ids up in the new m_items.
    syncItems(next);
    // Rules that are gone leave the selection.
    std::set<qint64> kept;
    for (const qint64 id : m_selection)
        if (std::any_of(m_items.begin(), m_items.end(), [id](const Rule& r) { return r.id == id; })) kept.insert(id);
    if (kept != m_selection) setSelection(std::move(kept));
    if (before != count()) emit countChanged();
    if (loading != m_loading) {
        m_loading = loading;
        emit loadingChanged();
    }
}

QVariant RuleRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) return {};
    const Rule& r = m_items[std::size_t(index.row())];
    switch (role) {
        case IdRole: return QString::number(r.id);
        case TypeNameRole: return typeName(r);
        case ContentRole: return ruleContentText(r);
        case TargetRole: return ruleTargetText(r).value_or(QString());
        case HasTargetRole: return ruleTargetText(r).has_value();
        case InvalidRole: return status(r).invalid;
        case ToneRole: return toneText(status(r).tone);
        case InfoMessageRole: return ruleInvalidMessage(r);
        case SelectedRole: return m_selection.count(r.id) > 0;
        case PositionRole: return rowPositionText(index.row(), count());
        default: return {};
    }
}

QHash<int, QByteArray> RuleRowsModel::roleNames() const {
    return {{IdRole, "ruleId"},       {TypeNameRole, "typeName"},       {ContentRole, "contentText"},
            {TargetRole, "targetText"}, {HasTargetRole, "hasTarget"},   {InvalidRole, "invalid"},
            {ToneRole, "tone"},         {InfoMessageRole, "infoMessage"}, {SelectedRole, "selected"},
            {PositionRole, "position"}};
}

void RuleRowsModel::setSelection(std::set<qint64> next) {
    if (next == m_selection) return;
    // The new selection is in place before the first signal, because a view answers dataChanged by
    // reading SelectedRole again.
    const std::set<qint64> before = std::exchange(m_selection, std::move(next));
    for (int i = 0; i < count(); ++i) {
        const qint64 id = m_items[std::size_t(i)].id;
        // Only rows whose mark flips are signalled: from {3, 5} to {3, 7} those are 5 and 7.
        if ((before.count(id) > 0) != (m_selection.count(id) > 0)) emit dataChanged(index(i), index(i), {SelectedRole});
    }
    emit selectionChanged();
}

void RuleRowsModel::toggle(const QString& id) {
    const std::optional<qint64> value = parseRowId(id);
    if (!value) return;
    std::set<qint64> next = m_selection;
    // erase() returns 0 when the id was not there, and then it is added: "5" turns {3, 5} into
    // {3}, and a second time back.
    if (!next.erase(*value)) next.insert(*value);
    setSelection(std::move(next));
}

void RuleRowsModel::selectAll() {
    std::vector<qint64> all;
    for (const Rule& r : m_items) all.push_back(r.id);
    setSelection(selectAllToggled(m_selection, all));
}

void RuleRowsModel::clearSelection() { setSelection({}); }

bool RuleRowsModel::back() {
    if (m_selection.empty()) return false;
    setSelection({});
    return true;
}

void RuleRowsModel::deleteSelected() { spawn(runDeleteSelected(), QStringLiteral("delete ") + what()); }

QCoro::Task<> RuleRowsModel::runDeleteSelected() {
    if (!list() || m_selection.empty()) co_return;
    const auto& l = AppLocalizations::current();
    MessageOptions options;
    options.title = l.tip();
    // The model may be destroyed while the question is open; this pointer expires with it and can
    // be tested without touching the model.
    std::weak_ptr<int> alive = m_alive;
    auto asking = globalState().showMessage(l.deleteMultipTip(l.rule()), options);
    const std::optional<bool> answer = co_await std::move(asking);
    // No member may be read before this test passes. An empty answer counts as a no.
    if (!alive.lock() || !answer || !*answer) co_return;
    // A copy: the list's change trims the selection while the delete still reads it.
    const std::set<qint64> chosen = m_selection;
    if (RuleList* rules = list()) rules->delAll(chosen);
    setSelection({});
}

void RuleRowsModel::move(int from, int to) {
    RuleList* rules = list();
    // The drop position may equal count(), which is the gap after the last row, while from must be
    // a row.
    if (!rules || from < 0 || from >= count() || to < 0 || to > count()) return;
    // Gaps from and from + 1 are the two sides of the row itself: with row 1, both 1 and 2 change
    // nothing.
    if (to == from || to == from + 1) return;  // dropped where it was
    try {
        rules->order(from, to);
    } catch (const std::exception& e) {
        appLog(what() + QStringLiteral(" order ===> ") + QString::fromUtf8(e.what()), LogLevel::warning);
    }
}

}  // namespace vantrel
