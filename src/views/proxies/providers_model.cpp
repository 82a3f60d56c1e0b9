/*
 * Turns the container's provider list into rows for the sheet and runs the row and sheet actions
 * as coroutines. Data comes in through sync(), which copies the shown providers into m_rows, while
 * a watch per row carries the updating flag to setUpdating(). Actions go the other way: each
 * invokable spawns its run method, which takes a context and a provider copy first, awaits the
 * work and then asks for the groups to be refreshed. The rows are not edited by the actions;
 * changes come back through the listeners.
 */
#include "views/proxies/providers_model.h"

#include <algorithm>

#include "common/app_path.h"
#include "errors/errors.h"
#include "common/task.h"
#include "core/actions/app_actions.h"
#include "platform/picker.h"
#include "providers/app_container.h"
#include "providers/global_state.h"
#include "views/proxies/providers_logic.h"
#include "views/proxies/proxies_context.h"

namespace vantrel {

namespace {

// Without subscription data the role holds an invalid QVariant, so a view can tell "no data" from
// a map of zeros.
QVariant subscriptionVariant(const std::optional<SubscriptionInfo>& info) {
    if (!info) return {};
    return QVariantMap{{QStringLiteral("upload"), info->upload},
                       {QStringLiteral("download"), info->download},
                       {QStringLiteral("total"), info->total},
                       {QStringLiteral("expire"), info->expire}};
}

}  // namespace

ProvidersModel::ProvidersModel(QObject* parent) : QAbstractListModel(parent) {
    if (AppContainer* c = proxiesViewContext().container)
        m_subscriptions += c->app.providersProvider.listen([this](const auto&, const auto&) { sync(); });
    sync();
    // The relative times move on.
    m_tick.setInterval(60 * 1000);
    // Only the description depends on the clock. The other roles stay as they are, and an empty
    // model has no index to name, hence the check.
    connect(&m_tick, &QTimer::timeout, this, [this] {
        if (!m_rows.empty()) emit dataChanged(index(0), index(count() - 1), {DescriptionRole});
    });
    m_tick.start();
}

void ProvidersModel::setClock(std::function<QDateTime()> clock) {
    m_clock = std::move(clock);
    if (!m_rows.empty()) emit dataChanged(index(0), index(count() - 1), {DescriptionRole});
}

// The watch captures the provider's name and not a row number or address, since the Row returned
// here is still to be placed in the vector. The flag is also read directly, because an update may
// already be running when the row is made.
ProvidersModel::Row ProvidersModel::makeRow(const ExternalProvider& p) {
    Row row;
    row.provider = p;
    if (AppContainer* c = proxiesViewContext().container) {
        Cell<bool>& flag = c->app.isUpdatingProvider(p.updatingKey());
        row.updating = flag();
        const QString name = p.name;
        row.updatingWatch = flag.listen([this, name](bool, bool now) { setUpdating(name, now); });
    }
    return row;
}

// Goes through every row without stopping at the first match, so rows sharing a name are all set.
// A row that already has the value sends no signal.
void ProvidersModel::setUpdating(const QString& name, bool value) {
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].provider.name != name || m_rows[i].updating == value) continue;
        m_rows[i].updating = value;
        emit dataChanged(index(int(i)), index(int(i)), {UpdatingRole});
    }
}

// Works in two ways. When names and order are unchanged, rows are updated in place and keep their
// flag and watch: with rows A, B and a new B, only row 1 is announced. Otherwise the model is
// reset and makeRow() reads each flag again.
void ProvidersModel::sync() {
    AppContainer* c = proxiesViewContext().container;
    const std::vector<ExternalProvider> next = shownProviders(c ? c->app.providersProvider() : std::vector<ExternalProvider>{});
    // The four-iterator form also compares the lengths, so an added or removed provider counts as
    // a difference and the loop below can index both lists alike.
    const bool sameNames = std::equal(next.begin(), next.end(), m_rows.begin(), m_rows.end(),
                                      [](const ExternalProvider& p, const Row& r) { return p.name == r.provider.name; });
    if (sameNames) {
        // A refreshed provider redraws its own row.
        for (size_t i = 0; i < next.size(); ++i) {
            if (m_rows[i].provider == next[i]) continue;
            m_rows[i].provider = next[i];
            emit dataChanged(index(int(i)), index(int(i)));
        }
        return;
    }
    // Another configuration: rare, so the rows are made anew.
    const int before = count();
    beginResetModel();
    m_rows.clear();
    for (const ExternalProvider& p : next) m_rows.push_back(makeRow(p));
    endResetModel();
    // Sent after the reset has ended, so that a reader of count meets a model that is consistent
    // again. A swap of two equally long lists does not send it.
    if (before != count()) emit countChanged();
}

int ProvidersModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant ProvidersModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const Row& row = m_rows[size_t(index.row())];
    const ExternalProvider& p = row.provider;
    switch (role) {
        case Qt::DisplayRole:
        case NameRole: return p.name;
        case ProviderTypeRole: return p.type;
        // The text is made on each read from the current clock and is stored nowhere, so
        // announcing DescriptionRole is enough to refresh it.
        case DescriptionRole: return providerDescription(p, m_clock());
        case SubscriptionInfoRole: return subscriptionVariant(p.subscriptionInfo);
        case IsHttpRole: return p.vehicleType == QLatin1String("HTTP");
        case UpdatingRole: return row.updating;
        default: return {};
    }
}

QHash<int, QByteArray> ProvidersModel::roleNames() const {
    return {{NameRole, "name"},           {ProviderTypeRole, "providerType"}, {DescriptionRole, "description"},
            {SubscriptionInfoRole, "subscriptionInfo"}, {IsHttpRole, "isHttp"}, {UpdatingRole, "updating"}};
}

// Returns a copy, which stays valid across an await even if sync() replaces the rows meanwhile.
// The first match wins; an unknown name gives none.
std::optional<ExternalProvider> ProvidersModel::provider(const QString& name) const {
    const auto it = std::find_if(m_rows.begin(), m_rows.end(), [&](const Row& r) { return r.provider.name == name; });
    return it == m_rows.end() ? std::nullopt : std::optional<ExternalProvider>(it->provider);
}

void ProvidersModel::updateAll() { spawn(runUpdateAll(), QStringLiteral("update providers")); }

// Works from the local context alone and touches no member of the model after the await. The
// provider list is the container's, not m_rows, which holds only the shown ones.
QCoro::Task<> ProvidersModel::runUpdateAll() {
    const ProxiesViewContext context = proxiesViewContext();
    if (!context.container || !context.actions) co_return;
    ProxiesAction& action = context.actions->proxiesAction();
    // Every provider the core reports, of any type and vehicle.
    auto updating = updateAllProviders(action, *context.container, context.container->app.providersProvider());
    // Failures are returned as values, so the groups are refreshed even when some providers
    // failed, and before the dialog is started.
    std::vector<UpdatingMessage> failures = co_await std::move(updating);
    action.updateGroupsDebounce();
    if (!failures.empty())
        spawn(context.actions->context().globalState.showAllUpdatingMessagesDialog(std::move(failures)),
              QStringLiteral("provider failures"));
}

void ProvidersModel::updateProvider(const QString& name) { spawn(runUpdateProvider(name), QStringLiteral("update provider")); }

// The name is taken by value because the coroutine may outlive the caller's string; a reference
// could dangle after the first suspension.
QCoro::Task<> ProvidersModel::runUpdateProvider(QString name) {
    const ProxiesViewContext context = proxiesViewContext();
    const std::optional<ExternalProvider> p = provider(name);
    if (!p || p->vehicleType != QLatin1String("HTTP") || !context.container || !context.actions) co_return;
    AppContainer* container = context.container;
    // The chip shows the spinner meanwhile; a second tap sends nothing.
    if (container->app.isUpdatingProvider(p->updatingKey())()) co_return;
    ProxiesAction* action = &context.actions->proxiesAction();
    const ExternalProvider target = *p;
    // A coroutine lambda keeps its captures in the closure, not in its own frame. `work` is a
    // local of this coroutine and therefore lives until the await on safeRun below is over.
    std::function<QCoro::Task<>()> work = [action, container, target]() -> QCoro::Task<> {
        auto updating = updateProviderFlagged(*action, *container, target);
        const QString text = co_await std::move(updating);
        // The core's error text comes back as a plain string. Throwing it makes the work fail, so
        // safeRun meets it as an error and not as a finished run.
        if (!text.isEmpty()) throw AppError(text);
    };
    SafeRunOptions options;
    options.silence = false;
    auto running = context.actions->context().globalState.safeRun<void>(work, options);
    co_await std::move(running);
    action->updateGroupsDebounce();
}

void ProvidersModel::sideLoad(const QString& name) { spawn(runSideLoad(name), QStringLiteral("load provider")); }

// Picking and loading both run inside safeRun, so an error from either goes through it. Unlike
// runUpdateProvider(), this accepts any vehicle type and does not look at the updating flag.
QCoro::Task<> ProvidersModel::runSideLoad(QString name) {
    const ProxiesViewContext context = proxiesViewContext();
    const std::optional<ExternalProvider> p = provider(name);
    if (!p || !context.container || !context.actions) co_return;
    AppContainer* container = context.container;
    CoreController* core = &context.actions->context().core;
    const ExternalProvider target = *p;
    std::function<QCoro::Task<>()> work = [core, container, target]() -> QCoro::Task<> {
        Picker* chooser = picker();
        if (!chooser) co_return;
        auto picking = chooser->pickerFile(true);
        const std::optional<PickedFile> file = co_await std::move(picking);
        // A cancelled choice, a file without bytes, an empty file or a provider without a path
        // ends the work without an error. The groups refresh after safeRun is still requested
        // then.
        if (!file || !file->bytes || file->bytes->isEmpty() || !target.path) co_return;
        auto loading = sideLoadProvider(*core, *container, target, *file->bytes, appPath().homeDirPath());
        co_await std::move(loading);
    };
    auto running = context.actions->context().globalState.safeRun<void>(work);
    co_await std::move(running);
    context.actions->proxiesAction().updateGroupsDebounce();
}

}  // namespace vantrel
