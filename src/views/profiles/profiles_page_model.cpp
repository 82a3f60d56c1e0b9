/*
 * Feeds the stored profiles to QML as a flat list model and runs the page's actions on them. The
 * container is the source of truth: listeners on the profiles and on the current id call sync(),
 * which brings m_rows in line and emits the matching model signals. Actions do not edit the rows
 * themselves; they go through the stored settings or the profiles action, and changes come back
 * through the listeners. Longer actions are spawned coroutines that work on copies, so most of
 * their steps do not need the page.
 */
#include "views/profiles/profiles_page_model.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>

#include "common/date_ext.h"
#include "common/file_ext.h"
#include "common/task.h"
#include "core/actions/profiles_action.h"
#include "errors/errors.h"
#include "l10n/app_localizations.h"
#include "platform/picker.h"
#include "providers/app_container.h"
#include "providers/global_state.h"
#include "views/home/home_services.h"
#include "views/profiles/profiles_helpers.h"
#include "views/profiles/profiles_logic.h"

namespace vantrel {

namespace {

QVariant subscriptionVariant(const std::optional<SubscriptionInfo>& info) {
    // No info gives an invalid QVariant, which QML sees as undefined, so a delegate can test for
    // it.
    if (!info) return {};
    return QVariantMap{{QStringLiteral("upload"), info->upload},
                       {QStringLiteral("download"), info->download},
                       {QStringLiteral("total"), info->total},
                       {QStringLiteral("expire"), info->expire}};
}

}  // namespace

ProfilesPageModel::ProfilesPageModel(QObject* parent) : QAbstractListModel(parent), m_deps(profilesDeps()) {
    if (m_deps.container) {
        AppContainer& c = *m_deps.container;
        m_subscriptions += c.profiles.listen([this](const auto&, const auto&) { sync(); });
        m_subscriptions += c.settings.currentProfileIdProvider.listen([this](const auto&, const auto&) { sync(); });
        const Loading& flag = globalState().loading(LoadingTag::profiles);
        // The flag is read once here because the listener reports later changes.
        m_loading = flag.get();
        m_subscriptions += flag.state().listen([this](bool, bool now) {
            if (m_loading == now) return;
            m_loading = now;
            emit loadingChanged();
        });
    }
    // The first fill; without a container it leaves the list empty.
    sync();
    // The relative times of the cards move on.
    m_tick.setInterval(60 * 1000);
    connect(&m_tick, &QTimer::timeout, this, [this] {
        // Only the time text is announced, so the views need not refresh the other roles each
        // minute. An empty list is skipped because it has no first or last index.
        if (!m_rows.empty()) emit dataChanged(index(0), index(int(m_rows.size()) - 1), {LastUpdateTextRole});
    });
    m_tick.start();
}

ProfilesPageModel::~ProfilesPageModel() = default;

// Builds a row together with its watch on the profile's updating flag: the present value is read
// first, then changes arrive through setUpdating().
ProfilesPageModel::Row ProfilesPageModel::makeRow(const Profile& p) {
    Row row;
    row.profile = p;
    row.service = m_deps.action && m_deps.action->isMarlowenProfile(p);
    if (m_deps.container) {
        Cell<bool>& flag = m_deps.container->app.isUpdatingProvider(p.updatingKey());
        row.updating = flag();
        // The watch captures the id, not the row's position or address, as both change when m_rows
        // grows, shrinks or is rebuilt.
        const qint64 id = p.id;
        row.updatingWatch = flag.listen([this, id](bool, bool now) { setUpdating(id, now); });
    }
    return row;
}

void ProfilesPageModel::setUpdating(qint64 id, bool value) {
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].profile.id != id || m_rows[i].updating == value) continue;
        m_rows[i].updating = value;
        emit dataChanged(index(int(i)), index(int(i)), {UpdatingRole});
    }
}

// Brings m_rows in line with the stored list in small steps, so views keep their place. With rows
// 1, 2, 3 and a new list 1, 4, 3, row 2 is removed, 4 is inserted at index 1 and 3 then matches.
// With a new list 3, 1 the rows left are 1, 3; id 3 is known but in another place, so the model is
// reset.
void ProfilesPageModel::sync() {
    // A copy, so the list being walked stays the same whatever the signals below set off.
    const std::vector<Profile> next = m_deps.container ? m_deps.container->profiles.get() : std::vector<Profile>{};
    const std::optional<qint64> current = m_deps.container ? m_deps.container->settings.currentProfileIdProvider()
                                                           : std::nullopt;
    const std::optional<qint64> previousCurrent = m_current;
    // Set before any model signal, because data() answers the isCurrent role from it; the old
    // value is kept for the comparisons below.
    m_current = current;
    const int countBefore = count();

    // Rows gone first, from the end.
    for (int i = int(m_rows.size()) - 1; i >= 0; --i) {
        const qint64 id = m_rows[std::size_t(i)].profile.id;
        if (std::none_of(next.begin(), next.end(), [id](const Profile& p) { return p.id == id; })) {
            // Qt wants the change announced with the old index before the row goes. Going
            // backwards, the erase moves only rows already checked.
            beginRemoveRows({}, i, i);
            m_rows.erase(m_rows.begin() + i);
            endRemoveRows();
        }
    }
    for (std::size_t i = 0; i < next.size(); ++i) {
        const Profile& p = next[i];
        if (i < m_rows.size() && m_rows[i].profile.id == p.id) {
            Row& row = m_rows[i];
            const bool wasCurrent = previousCurrent == p.id;
            const bool isCurrent = current == p.id;
            // A change of the current profile leaves the profiles themselves equal, so it is
            // tested apart: going from 1 to 2 announces those two rows.
            if (!(row.profile == p) || wasCurrent != isCurrent) {
                row.profile = p;
                row.service = m_deps.action && m_deps.action->isMarlowenProfile(p);
                emit dataChanged(index(int(i)), index(int(i)));
            }
            continue;
        }
        // The rows before i already match the new list, so a known id here means that the order
        // changed.
        const bool known = std::any_of(m_rows.begin(), m_rows.end(), [&p](const Row& r) { return r.profile.id == p.id; });
        if (known) {
            // A new order: rare enough to rebuild.
            beginResetModel();
            m_rows.clear();
            for (const Profile& q : next) m_rows.push_back(makeRow(q));
            endResetModel();
            // The rebuild took the whole new list, so nothing is left to walk.
            break;
        }
        // The rows before i match the new list, so i is at most the row count and the insert
        // position is valid.
        beginInsertRows({}, int(i), int(i));
        m_rows.insert(m_rows.begin() + std::ptrdiff_t(i), makeRow(p));
        endInsertRows();
    }
    // Sent last, so handlers see the finished list. One profile swapped for another leaves the
    // count alone and sends nothing.
    if (countBefore != count()) emit countChanged();
    if (previousCurrent != current) emit currentProfileIdChanged();
}

// A flat list: a row has no children, so a valid parent gives 0.
int ProfilesPageModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant ProfilesPageModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) return {};
    const Row& row = m_rows[std::size_t(index.row())];
    const Profile& p = row.profile;
    switch (role) {
        case IdRole: return QString::number(p.id);
        case LabelRole: return p.realLabel();
        case UrlRole: return p.url;
        case IsUrlRole: return !p.url.isEmpty();
        case IsCurrentRole: return m_current == p.id;
        case UpdatingRole: return row.updating;
        case IsServiceRole: return row.service;
        case SubscriptionInfoRole: return subscriptionVariant(p.subscriptionInfo);
        // A profile without an update date shows no time at all.
        case LastUpdateTextRole: return p.lastUpdateDate ? lastUpdateTimeDesc(*p.lastUpdateDate) : QString();
        default: return {};
    }
}

// The names QML delegates use; a new role needs an entry here and a case in data().
QHash<int, QByteArray> ProfilesPageModel::roleNames() const {
    return {{IdRole, "profileId"},           {LabelRole, "label"},         {UrlRole, "url"},
            {IsUrlRole, "isUrl"},             {IsCurrentRole, "isCurrent"}, {UpdatingRole, "updating"},
            {IsServiceRole, "isService"},     {SubscriptionInfoRole, "subscriptionInfo"},
            {LastUpdateTextRole, "lastUpdateText"}};
}

QString ProfilesPageModel::currentProfileId() const { return m_current ? QString::number(*m_current) : QString(); }

std::optional<Profile> ProfilesPageModel::profile(qint64 id) const {
    return m_deps.container ? getProfile(m_deps.container->profiles.get(), id) : std::nullopt;
}

// Text that is no number and ids without a stored profile are ignored, so the page cannot make a
// missing profile current.
void ProfilesPageModel::setCurrent(const QString& id) {
    const std::optional<qint64> value = parseId(id);
    // The core manager applies the new current profile.
    if (value && m_deps.container && profile(*value)) m_deps.container->settings.currentProfileIdProvider.set(*value);
}

void ProfilesPageModel::updateAll() { spawn(runUpdateAll(), QStringLiteral("update all profiles")); }

QCoro::Task<> ProfilesPageModel::runUpdateAll() {
    // m_updatingAll turns away a second run until the first has awaited all its downloads.
    if (m_updatingAll || !m_deps.container || !m_deps.action) co_return;
    m_updatingAll = true;
    emit updatingAllChanged();
    std::weak_ptr<int> alive = m_alive;
    auto updating = updateAllProfiles(*m_deps.action, m_deps.container->profiles.get());
    std::vector<UpdatingMessage> failures = co_await std::move(updating);
    // Comes before the check of m_alive and uses no member, so failures are reported even after
    // the page has closed. The dialog is not awaited, so the flag below does not wait for the
    // user.
    if (!failures.empty()) spawn(globalState().showAllUpdatingMessagesDialog(std::move(failures)), QStringLiteral("update failures"));
    if (!alive.lock()) co_return;
    m_updatingAll = false;
    emit updatingAllChanged();
}

void ProfilesPageModel::updateProfile(const QString& id) {
    if (const auto value = parseId(id)) spawn(runUpdateProfile(*value), QStringLiteral("update profile"));
}

// True means that the update went through. The loading runs below use the copied profile and the
// action, not the page, so nothing after a wait touches the model and no check of m_alive is
// needed.
QCoro::Task<bool> ProfilesPageModel::runUpdateProfile(qint64 id) {
    const std::optional<Profile> p = profile(id);
    if (!p || p->url.isEmpty() || !m_deps.action) co_return false;
    ProfilesAction* action = m_deps.action;
    const Profile target = *p;
    if (action->isMarlowenProfile(target)) {
        std::function<QCoro::Task<bool>()> work = [action, target]() { return action->refreshMarlowenProfile(target, true); };
        auto running = globalState().loadingRun<bool>(work, LoadingTag::profiles, true);
        const std::optional<bool> ok = co_await std::move(running);
        // An empty result and a plain false both end in the notice below.
        if (ok && *ok) co_return true;
        globalState().showNotifier(AppLocalizations::current().mwUpdateSubscriptionFailed());
        co_return false;
    }
    // Another subscription is fetched from its own address only: the
    // service's mirrors must never see a third party's link.
    std::function<QCoro::Task<>()> work = [action, target]() { return action->updateProfile(target, true); };
    auto running = globalState().loadingRun<void>(work, LoadingTag::profiles, true);
    const bool ok = co_await std::move(running);
    co_return ok;
}

void ProfilesPageModel::copyLink(const QString& id) {
    const auto value = parseId(id);
    const std::optional<Profile> p = value ? profile(*value) : std::nullopt;
    // File profiles have no link to copy.
    if (!p || p->url.isEmpty()) return;
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(p->url);
    globalState().showNotifier(AppLocalizations::current().copySuccess());
}

void ProfilesPageModel::exportFile(const QString& id) {
    if (const auto value = parseId(id)) spawn(runExport(*value), QStringLiteral("export profile"));
}

QCoro::Task<bool> ProfilesPageModel::runExport(qint64 id) {
    const std::optional<Profile> p = profile(id);
    if (!p) co_return false;
    const Profile target = *p;
    std::function<QCoro::Task<bool>()> work = [target]() -> QCoro::Task<bool> {
        const QString path = target.file();
        // A profile whose file is missing exports as an empty file instead of failing on the open
        // below.
        if (!QFileInfo::exists(path)) safeWriteAsBytes(path, QByteArray());
        QFile file(path);
        // Thrown into safeRun(), which runs this work, so the system's reason travels with the
        // error.
        if (!file.open(QIODevice::ReadOnly)) throw AppError(file.errorString());
        const QByteArray bytes = file.readAll();
        Picker* chooser = picker();
        if (!chooser) co_return false;
        // The label loses the characters a file name cannot have; if nothing is left the id is
        // proposed.
        auto saving = chooser->saveFile(exportFileName(target.realLabel(), QString::number(target.id)), bytes);
        const std::optional<QString> chosen = co_await std::move(saving);
        // No chosen path counts as not saved, so the export ends without the success notice.
        co_return chosen.has_value();
    };
    SafeRunOptions options;
    options.title = AppLocalizations::current().tip();
    auto running = globalState().safeRun<bool>(work, options);
    const std::optional<bool> saved = co_await std::move(running);
    if (saved && *saved) {
        globalState().showNotifier(AppLocalizations::current().exportSuccess());
        co_return true;
    }
    co_return false;
}

void ProfilesPageModel::deleteProfile(const QString& id) {
    if (const auto value = parseId(id)) spawn(runDelete(*value), QStringLiteral("delete profile"));
}

// Nothing is deleted without a clear yes. The action is held in a local and no member is used
// after the question, so the page may close meanwhile. The row goes when the stored list changes
// and sync() runs.
QCoro::Task<> ProfilesPageModel::runDelete(qint64 id) {
    if (!m_deps.action) co_return;
    ProfilesAction* action = m_deps.action;
    const auto& l = AppLocalizations::current();
    auto asking = globalState().showMessage(l.deleteTip(l.profile()), tipOptions());
    const std::optional<bool> answer = co_await std::move(asking);
    if (!answer || !*answer) co_return;
    auto deleting = action->deleteProfile(id);
    co_await std::move(deleting);
}

void ProfilesPageModel::logout() {
    // Captures nothing, so the sign-out goes on even if the page is destroyed while the question
    // is open.
    auto run = []() -> QCoro::Task<> {
        const auto& l = AppLocalizations::current();
        MessageOptions options;
        options.title = l.mwSignOutAccount();
        auto asking = globalState().showMessage(l.mwSignOutAccountConfirm(), options);
        const std::optional<bool> answer = co_await std::move(asking);
        if (!answer || !*answer) co_return;
        auto steps = signOutSteps();
        co_await std::move(steps);
    };
    spawn(run(), QStringLiteral("sign out"));
}

namespace {

// A static map, so the offset outlives the page's model and a model built later in the same run
// can restore it. Before the first store the offset is 0.
QHash<QString, double>& pageScrollOffsets() {
    static QHash<QString, double> offsets;
    return offsets;
}

}  // namespace

double ProfilesPageModel::storedOffset() const { return pageScrollOffsets().value(QStringLiteral("profiles"), 0); }

void ProfilesPageModel::storeOffset(double offset) { pageScrollOffsets().insert(QStringLiteral("profiles"), offset); }

}  // namespace vantrel
