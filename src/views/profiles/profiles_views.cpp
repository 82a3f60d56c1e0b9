#include "views/profiles/profiles_views.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQuickItem>
#include <QRegularExpression>
#include <QStringDecoder>

#include "common/app_path.h"
#include "errors/errors.h"
#include "common/file_ext.h"
#include "common/log.h"
#include "common/task.h"
#include "common/date_ext.h"
#include "core/actions/app_actions.h"
#include "core/actions/profiles_action.h"
#include "core/core_controller.h"
#include "l10n/app_localizations.h"
#include "network/request.h"
#include "views/home/home_services.h"
#include "platform/picker.h"
#include "providers/app_container.h"
#include "providers/global_state.h"
#include "views/profiles/code_highlighter.h"
#include "views/profiles/profiles_logic.h"

void qml_register_types_Vantrel_Profiles();

namespace vantrel {

namespace {

std::optional<ProfilesDeps>& installedDeps() {
    static std::optional<ProfilesDeps> deps;
    return deps;
}

AppActions* actionsOrNull() {
    try {
        return &appActions();
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::optional<qint64> parseId(const QString& id) {
    bool ok = false;
    const qint64 value = id.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

QVariant subscriptionVariant(const std::optional<SubscriptionInfo>& info) {
    if (!info) return {};
    return QVariantMap{{QStringLiteral("upload"), info->upload},
                       {QStringLiteral("download"), info->download},
                       {QStringLiteral("total"), info->total},
                       {QStringLiteral("expire"), info->expire}};
}

MessageOptions tipOptions(std::optional<QString> title = std::nullopt) {
    MessageOptions options;
    options.title = title ? std::move(title) : std::optional<QString>(AppLocalizations::current().tip());
    return options;
}

}  // namespace

ProfilesDeps profilesDeps() {
    if (installedDeps()) return *installedDeps();
    ProfilesDeps deps;
    if (globalState().hasContainer()) deps.container = &globalState().container();
    if (AppActions* actions = actionsOrNull()) {
        deps.action = &actions->profilesAction();
        deps.core = &actions->context().core;
        // Looked up when called: a form still open as the app ends closes after the actions went.
        deps.autoApply = [] {
            if (AppActions* current = actionsOrNull()) current->setupAction().autoApplyProfile();
        };
        deps.preview = [actions](qint64 id) { return actions->setupAction().getProfileWithId(id); };
        if (auto* request = dynamic_cast<Request*>(&actions->context().subscriptions))
            deps.fetchText = [request](QString url) { return request->getTextResponseForUrl(std::move(url)); };
    }
    return deps;
}

void setProfilesDeps(std::optional<ProfilesDeps> deps) { installedDeps() = std::move(deps); }

// ---- ProfilesPageModel ----------------------------------------------------------------

ProfilesPageModel::ProfilesPageModel(QObject* parent) : QAbstractListModel(parent), m_deps(profilesDeps()) {
    if (m_deps.container) {
        AppContainer& c = *m_deps.container;
        m_subscriptions += c.profiles.listen([this](const auto&, const auto&) { sync(); });
        m_subscriptions += c.settings.currentProfileIdProvider.listen([this](const auto&, const auto&) { sync(); });
        const Loading& flag = globalState().loading(LoadingTag::profiles);
        m_loading = flag.get();
        m_subscriptions += flag.state().listen([this](bool, bool now) {
            if (m_loading == now) return;
            m_loading = now;
            emit loadingChanged();
        });
    }
    sync();
    // The relative times of the cards move on.
    m_tick.setInterval(60 * 1000);
    connect(&m_tick, &QTimer::timeout, this, [this] {
        if (!m_rows.empty()) emit dataChanged(index(0), index(int(m_rows.size()) - 1), {LastUpdateTextRole});
    });
    m_tick.start();
}

ProfilesPageModel::~ProfilesPageModel() = default;

ProfilesPageModel::Row ProfilesPageModel::makeRow(const Profile& p) {
    Row row;
    row.profile = p;
    row.service = m_deps.action && m_deps.action->isMarlowenProfile(p);
    if (m_deps.container) {
        Cell<bool>& flag = m_deps.container->app.isUpdatingProvider(p.updatingKey());
        row.updating = flag();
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

void ProfilesPageModel::sync() {
    const std::vector<Profile> next = m_deps.container ? m_deps.container->profiles.get() : std::vector<Profile>{};
    const std::optional<qint64> current = m_deps.container ? m_deps.container->settings.currentProfileIdProvider()
                                                           : std::nullopt;
    const std::optional<qint64> previousCurrent = m_current;
    m_current = current;
    const int countBefore = count();

    // Rows gone first, from the end.
    for (int i = int(m_rows.size()) - 1; i >= 0; --i) {
        const qint64 id = m_rows[std::size_t(i)].profile.id;
        if (std::none_of(next.begin(), next.end(), [id](const Profile& p) { return p.id == id; })) {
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
            if (!(row.profile == p) || wasCurrent != isCurrent) {
                row.profile = p;
                row.service = m_deps.action && m_deps.action->isMarlowenProfile(p);
                emit dataChanged(index(int(i)), index(int(i)));
            }
            continue;
        }
        const bool known = std::any_of(m_rows.begin(), m_rows.end(), [&p](const Row& r) { return r.profile.id == p.id; });
        if (known) {
            // A new order: rare enough to rebuild.
            beginResetModel();
            m_rows.clear();
            for (const Profile& q : next) m_rows.push_back(makeRow(q));
            endResetModel();
            break;
        }
        beginInsertRows({}, int(i), int(i));
        m_rows.insert(m_rows.begin() + std::ptrdiff_t(i), makeRow(p));
        endInsertRows();
    }
    if (countBefore != count()) emit countChanged();
    if (previousCurrent != current) emit currentProfileIdChanged();
}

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
        case LastUpdateTextRole: return p.lastUpdateDate ? lastUpdateTimeDesc(*p.lastUpdateDate) : QString();
        default: return {};
    }
}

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

void ProfilesPageModel::setCurrent(const QString& id) {
    const std::optional<qint64> value = parseId(id);
    // The core manager applies the new current profile.
    if (value && m_deps.container && profile(*value)) m_deps.container->settings.currentProfileIdProvider.set(*value);
}

void ProfilesPageModel::updateAll() { spawn(runUpdateAll(), QStringLiteral("update all profiles")); }

QCoro::Task<> ProfilesPageModel::runUpdateAll() {
    if (m_updatingAll || !m_deps.container || !m_deps.action) co_return;
    m_updatingAll = true;
    emit updatingAllChanged();
    std::weak_ptr<int> alive = m_alive;
    auto updating = updateAllProfiles(*m_deps.action, m_deps.container->profiles.get());
    std::vector<UpdatingMessage> failures = co_await std::move(updating);
    if (!failures.empty()) spawn(globalState().showAllUpdatingMessagesDialog(std::move(failures)), QStringLiteral("update failures"));
    if (!alive.lock()) co_return;
    m_updatingAll = false;
    emit updatingAllChanged();
}

void ProfilesPageModel::updateProfile(const QString& id) {
    if (const auto value = parseId(id)) spawn(runUpdateProfile(*value), QStringLiteral("update profile"));
}

QCoro::Task<bool> ProfilesPageModel::runUpdateProfile(qint64 id) {
    const std::optional<Profile> p = profile(id);
    if (!p || p->url.isEmpty() || !m_deps.action) co_return false;
    ProfilesAction* action = m_deps.action;
    const Profile target = *p;
    if (action->isMarlowenProfile(target)) {
        std::function<QCoro::Task<bool>()> work = [action, target]() { return action->refreshMarlowenProfile(target, true); };
        auto running = globalState().loadingRun<bool>(work, LoadingTag::profiles, true);
        const std::optional<bool> ok = co_await std::move(running);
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
        if (!QFileInfo::exists(path)) safeWriteAsBytes(path, QByteArray());
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) throw AppError(file.errorString());
        const QByteArray bytes = file.readAll();
        Picker* chooser = picker();
        if (!chooser) co_return false;
        auto saving = chooser->saveFile(exportFileName(target.realLabel(), QString::number(target.id)), bytes);
        const std::optional<QString> chosen = co_await std::move(saving);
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

// ---- ProfileEditForm ------------------------------------------------------------------

ProfileEditForm::ProfileEditForm(QObject* parent) : QObject(parent), m_deps(profilesDeps()) {}

ProfileEditForm::~ProfileEditForm() {
    // The form's changes to the current profile reach the core this way.
    if (m_profile && m_deps.autoApply) m_deps.autoApply();
}

void ProfileEditForm::setProfileId(const QString& id) {
    const auto value = parseId(id);
    if (!value || !m_deps.container) return;
    if (const std::optional<Profile> p = getProfile(m_deps.container->profiles.get(), *value)) setProfile(*p);
}

void ProfileEditForm::setProfile(const Profile& profile) {
    m_profile = profile;
    m_label = profile.label;
    m_url = profile.url;
    m_autoUpdate = profile.autoUpdate;
    m_interval = QString::number(std::chrono::duration_cast<std::chrono::minutes>(profile.autoUpdateDuration).count());
    emit profileChanged();
    emit draftChanged();
}

QString ProfileEditForm::editorTitle() const {
    if (!m_profile) return {};
    return m_profile->label.trimmed().isEmpty() ? QString::number(m_profile->id) : m_profile->label;
}

void ProfileEditForm::setLabel(const QString& v) {
    if (m_label == v) return;
    m_label = v;
    emit draftChanged();
}

void ProfileEditForm::setUrl(const QString& v) {
    if (m_url == v) return;
    m_url = v;
    emit draftChanged();
}

void ProfileEditForm::setAutoUpdate(bool v) {
    if (m_autoUpdate == v) return;
    m_autoUpdate = v;
    emit draftChanged();
}

void ProfileEditForm::setInterval(const QString& v) {
    if (m_interval == v) return;
    m_interval = v;
    emit draftChanged();
}

QString ProfileEditForm::fileInfoText() const { return m_fileSize ? fileInfoDesc(*m_fileSize, m_fileTime) : QString(); }

void ProfileEditForm::readFileInfo() {
    if (!m_profile) return;
    const QString path = m_profile->file();
    if (!QFileInfo::exists(path)) safeWriteAsBytes(path, QByteArray());
    const QFileInfo info(path);
    if (!info.exists()) return;
    m_fileSize = info.size();
    m_fileTime = info.lastModified();
    emit fileInfoChanged();
}

void ProfileEditForm::setSaving(bool v) {
    if (m_saving == v) return;
    m_saving = v;
    emit savingChanged();
}

void ProfileEditForm::setPendingBytes(QByteArray bytes) {
    if (m_fileSize) {
        m_fileSize = bytes.size();
        m_fileTime = QDateTime::currentDateTime();
        emit fileInfoChanged();
    }
    m_pending = std::move(bytes);
    emit pendingChanged();
}

bool ProfileEditForm::validate() {
    const auto text = [](const std::optional<QString>& e) { return e.value_or(QString()); };
    m_labelError = text(profileNameError(m_label));
    m_urlError = isUrlProfile() ? text(profileUrlError(m_url)) : QString();
    m_intervalError = isUrlProfile() && m_autoUpdate ? text(profileIntervalError(m_interval)) : QString();
    emit errorsChanged();
    return m_labelError.isEmpty() && m_urlError.isEmpty() && m_intervalError.isEmpty();
}

void ProfileEditForm::submit() {
    std::weak_ptr<int> alive = m_alive;
    auto run = [](ProfileEditForm* form, std::weak_ptr<int> alive) -> QCoro::Task<> {
        auto saving = form->save();
        const bool close = co_await std::move(saving);
        if (close && alive.lock()) emit form->done();
    };
    spawn(run(this, alive), QStringLiteral("save profile"));
}

QCoro::Task<bool> ProfileEditForm::save() {
    if (!m_profile || m_saving || !validate() || !m_deps.action) co_return false;
    std::weak_ptr<int> alive = m_alive;
    ProfilesAction* action = m_deps.action;
    Profile edited = *m_profile;
    edited.label = m_label;
    if (isUrlProfile()) {
        edited.url = m_url;
        edited.autoUpdate = m_autoUpdate;
        bool ok = false;
        const qint64 minutes = m_interval.toLongLong(&ok);
        // A hidden interval that is no number keeps the stored one.
        if (ok) edited.autoUpdateDuration = std::chrono::minutes(minutes);
    }
    const bool urlChanged = edited.url != m_profile->url;

    if (!m_pending) {
        if (!urlChanged) {
            action->putProfile(edited);
            co_return true;
        }
        // The form stays open while the new URL downloads: a failure or a
        // cancel leaves the stored profile as it was and the typed text here.
        setSaving(true);
        auto updating = action->updateEditedProfile(edited);
        const bool stored = co_await std::move(updating);
        if (alive.lock()) setSaving(false);
        co_return stored;
    }

    setSaving(true);
    if (!edited.url.isEmpty() && edited.autoUpdate) {
        const auto& l = AppLocalizations::current();
        auto asking = globalState().showMessage(l.profileHasUpdate(), tipOptions());
        const std::optional<bool> answer = co_await std::move(asking);
        if (!alive.lock()) co_return false;
        if (answer && *answer) edited.autoUpdate = false;
    }
    const QByteArray bytes = *m_pending;
    try {
        if (!m_deps.core) throw AppError(QStringLiteral("the core is not there"));
        auto saving = edited.saveFile(bytes, *m_deps.core);
        const Profile saved = co_await std::move(saving);
        action->putProfile(saved);
    } catch (const std::exception& e) {
        // The stored file stays as it was; the core's reason is the message.
        const QString message = errorText(e);
        appLog(QStringLiteral("profile save refused: ") + message, LogLevel::warning);
        if (alive.lock()) setSaving(false);
        spawn(globalState().showMessage(message, tipOptions()), QStringLiteral("save refused"));
        co_return false;
    }
    if (!alive.lock()) co_return true;
    m_pending.reset();
    emit pendingChanged();
    setSaving(false);
    co_return true;
}

void ProfileEditForm::requestClose() { spawn(runRequestClose(), QStringLiteral("close edit form")); }

QCoro::Task<> ProfileEditForm::runRequestClose() {
    std::weak_ptr<int> alive = m_alive;
    if (!m_pending) {
        emit done();
        co_return;
    }
    auto asking = globalState().showMessage(AppLocalizations::current().fileIsUpdate(), tipOptions());
    const std::optional<bool> answer = co_await std::move(asking);
    if (!alive.lock()) co_return;
    if (answer && *answer) {
        auto saving = save();
        const bool close = co_await std::move(saving);
        if (close && alive.lock()) emit done();
        co_return;
    }
    m_pending.reset();
    emit pendingChanged();
    emit done();
}

void ProfileEditForm::upload() {
    std::weak_ptr<int> alive = m_alive;
    auto run = [](ProfileEditForm* form, std::weak_ptr<int> alive) -> QCoro::Task<> {
        std::function<QCoro::Task<std::optional<PickedFile>>()> work = []() -> QCoro::Task<std::optional<PickedFile>> {
            Picker* chooser = picker();
            if (!chooser) co_return std::nullopt;
            auto picking = chooser->pickerFile(true);
            co_return co_await std::move(picking);
        };
        auto running = globalState().safeRun<std::optional<PickedFile>>(work);
        const auto picked = co_await std::move(running);
        if (!alive.lock() || !picked || !*picked || !(*picked)->bytes) co_return;
        form->setPendingBytes(*(*picked)->bytes);
    };
    spawn(run(this, alive), QStringLiteral("upload profile"));
}

QString ProfileEditForm::loadEditorText() {
    if (!m_editorText && m_profile) {
        QFile file(appPath().getProfilePath(QString::number(m_profile->id)));
        m_editorText = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    return m_editorText.value_or(QString());
}

void ProfileEditForm::saveEdit(const QString& text) {
    spawn(runSaveEdit(text), QStringLiteral("check edited profile"));
}

QCoro::Task<bool> ProfileEditForm::runSaveEdit(QString text) {
    std::weak_ptr<int> alive = m_alive;
    CoreController* core = m_deps.core;
    std::function<QCoro::Task<QString>()> work = [core, text]() -> QCoro::Task<QString> {
        if (!core) throw AppError(QStringLiteral("the core is not there"));
        auto validating = core->validateConfigWithData(text);
        const std::optional<QString> answer = co_await std::move(validating);
        if (!answer) throw TimeoutError(QStringLiteral("The core did not answer in time"));
        co_return *answer;
    };
    SafeRunOptions options;
    options.silence = false;
    auto checking = globalState().safeRun<QString>(work, options);
    const std::optional<QString> answer = co_await std::move(checking);
    if (answer && !answer->isEmpty()) {
        spawn(globalState().showMessage(*answer, tipOptions()), QStringLiteral("profile refused"));
        co_return false;
    }
    if (!alive.lock()) co_return false;
    takeEditorResult(text);
    emit editorDone();
    co_return true;
}

void ProfileEditForm::takeEditorResult(const QString& text) {
    m_editorText = text;
    setPendingBytes(text.toUtf8());
}

void ProfileEditForm::leaveEditor(const QString& title, const QString& text) {
    spawn(runLeaveEditor(title, text), QStringLiteral("leave editor"));
}

QCoro::Task<> ProfileEditForm::runLeaveEditor(QString title, QString text) {
    std::weak_ptr<int> alive = m_alive;
    if (text == m_editorText.value_or(QString())) {
        emit editorDone();
        co_return;
    }
    auto asking = globalState().showMessage(AppLocalizations::current().hasCacheChange(), tipOptions(title));
    const std::optional<bool> answer = co_await std::move(asking);
    if (!alive.lock()) co_return;
    if (!answer || !*answer) {
        emit editorDone();
        co_return;
    }
    auto saving = runSaveEdit(text);
    co_await std::move(saving);
}

// ---- CodeEditorModel ------------------------------------------------------------------

CodeEditorModel::CodeEditorModel(QObject* parent) : QObject(parent), m_document(new CodeDocument(this)) {
    m_baseline = m_document->lines();
    connect(m_document, &CodeDocument::contentsChanged, this, [this] {
        refreshSave();
        if (m_findOpen) refreshMatches();
        if (m_document->lineCount() != m_lineCount) {
            m_lineCount = m_document->lineCount();
            emit lineCountChanged();
        }
    });
    connect(m_document, &CodeDocument::undoChanged, this, &CodeEditorModel::undoChanged);
    installHighlighter();
}

CodeEditorModel::~CodeEditorModel() = default;

void CodeEditorModel::setInitialTitle(const QString& v) {
    if (m_initialTitle == v) return;
    m_initialTitle = limitEditorTitle(v);
    m_title = m_initialTitle;
    emit inputChanged();
    emit titleChanged();
    refreshSave();
}

void CodeEditorModel::setLanguage(const QString& v) {
    if (m_language == v) return;
    m_language = v;
    emit inputChanged();
    installHighlighter();
}

void CodeEditorModel::setReadOnly(bool v) {
    if (m_readOnly == v) return;
    m_readOnly = v;
    emit inputChanged();
}

void CodeEditorModel::setDark(bool v) {
    if (m_dark == v) return;
    m_dark = v;
    emit inputChanged();
    installHighlighter();
}

void CodeEditorModel::setTitle(const QString& v) {
    const QString limited = limitEditorTitle(v);
    if (m_title == limited) {
        // The field may hold more than was taken: it reads the title back.
        if (limited != v) emit titleChanged();
        return;
    }
    m_title = limited;
    emit titleChanged();
    refreshSave();
}

int CodeEditorModel::titleMaxLength() const { return kEditorTitleMaxLength; }

bool CodeEditorModel::canUndo() const { return m_document->canUndo(); }

bool CodeEditorModel::canRedo() const { return m_document->canRedo(); }

void CodeEditorModel::installHighlighter() {
    delete m_highlighter.data();
    CodeHighlighter::Kind kind = CodeHighlighter::Kind::yaml;
    if (m_language == QLatin1String("javaScript")) kind = CodeHighlighter::Kind::javaScript;
    else if (m_language == QLatin1String("json")) kind = CodeHighlighter::Kind::json;
    m_highlighter = new CodeHighlighter(m_document, kind, m_dark);
    m_highlighter->showLines(m_firstShownLine, m_lastShownLine);
}

void CodeEditorModel::showLines(int first, int last) {
    m_firstShownLine = first;
    m_lastShownLine = last;
    if (m_highlighter) m_highlighter->showLines(first, last);
}

int CodeEditorModel::lineStart(int line) const {
    if (line >= m_document->lineCount()) return m_document->length();
    return m_document->offsetOf({line, 0});
}

void CodeEditorModel::setContent(const QString& content) {
    // A text that arrives late cannot be undone away.
    m_document->setText(content);
    m_baseline = m_document->lines();
    m_baselineLength = m_document->length();
    refreshSave();
    if (!m_loaded) {
        m_loaded = true;
        emit loadedChanged();
    }
}

QString CodeEditorModel::text() const { return m_document->text(); }

void CodeEditorModel::replaceText(const QString& text) { m_document->replaceAll(text); }

void CodeEditorModel::undo() { m_document->undo(); }

void CodeEditorModel::redo() { m_document->redo(); }

void CodeEditorModel::refreshSave() {
    // The length first: a full comparison only when it could be equal.
    const bool same = m_title == m_initialTitle && m_document->length() == m_baselineLength && m_document->lines() == m_baseline;
    const bool enabled = !same;
    if (enabled == m_saveEnabled) return;
    m_saveEnabled = enabled;
    emit saveEnabledChanged();
}

void CodeEditorModel::setFindPattern(const QString& v) {
    if (m_findPattern == v) return;
    m_findPattern = v;
    refreshMatches();
}

void CodeEditorModel::setCaseSensitive(bool v) {
    if (m_caseSensitive == v) return;
    m_caseSensitive = v;
    refreshMatches();
}

void CodeEditorModel::setRegex(bool v) {
    if (m_regex == v) return;
    m_regex = v;
    refreshMatches();
}

void CodeEditorModel::refreshMatches() {
    m_matches.clear();
    m_matchIndex.reset();
    if (m_findOpen) m_matches = m_document->find(m_findPattern, m_caseSensitive, m_regex);
    // The first match at or after the cursor, else the first.
    if (!m_matches.empty()) {
        const TextPos cursor = m_document->posAt(m_cursor);
        m_matchIndex = 0;
        for (std::size_t i = 0; i < m_matches.size(); ++i)
            if (TextPos{m_matches[i].line, m_matches[i].column} >= cursor) {
                m_matchIndex = int(i);
                break;
            }
    }
    m_document->setMarks(m_matches, matchIndex());
    emit findChanged();
}

int CodeEditorModel::matchStart() const {
    if (!m_matchIndex) return -1;
    const LineMatch& m = m_matches[std::size_t(*m_matchIndex)];
    return m_document->offsetOf({m.line, m.column});
}

int CodeEditorModel::matchLength() const { return m_matchIndex ? m_matches[std::size_t(*m_matchIndex)].length : 0; }

QString CodeEditorModel::resultText() const {
    return findResultText(m_matchIndex, matchCount(), AppLocalizations::current().none());
}

void CodeEditorModel::openFind(const QString& selection, int cursor) {
    m_findOpen = true;
    m_cursor = cursor;
    // A selection within one line starts the search.
    if (!selection.isEmpty() && !selection.contains(QChar::ParagraphSeparator) && !selection.contains(QLatin1Char('\n')))
        m_findPattern = selection;
    refreshMatches();
}

void CodeEditorModel::closeFind() {
    m_findOpen = false;
    refreshMatches();
}

void CodeEditorModel::findNext() {
    if (!m_matchIndex) return;
    m_matchIndex = (*m_matchIndex + 1) % matchCount();
    m_document->setMarks(m_matches, *m_matchIndex);
    emit findChanged();
}

void CodeEditorModel::findPrevious() {
    if (!m_matchIndex) return;
    m_matchIndex = (*m_matchIndex + matchCount() - 1) % matchCount();
    m_document->setMarks(m_matches, *m_matchIndex);
    emit findChanged();
}

QStringList CodeEditorModel::contextEntries(int selectedLength, int textLength) const {
    return editorContextEntries(selectedLength, textLength, m_readOnly);
}

QString CodeEditorModel::importUrlError(const QString& text) const { return vantrel::importUrlError(text).value_or(QString()); }

void CodeEditorModel::importFromUrl(const QString& url) { spawn(runImportFromUrl(url), QStringLiteral("import from URL")); }

QCoro::Task<> CodeEditorModel::runImportFromUrl(QString url) {
    if (vantrel::importUrlError(url)) co_return;
    const ProfilesDeps deps = profilesDeps();
    if (!deps.fetchText) co_return;
    std::weak_ptr<int> alive = m_alive;
    QString body;
    try {
        auto fetching = deps.fetchText(url);
        body = co_await std::move(fetching);
    } catch (const std::exception& e) {
        // The text stays as it was; no notice.
        appLog(QStringLiteral("import from URL failed: ") + errorText(e), LogLevel::warning);
        co_return;
    }
    if (alive.lock()) replaceText(body);
}

void CodeEditorModel::importFromFile() { spawn(runImportFromFile(), QStringLiteral("import from file")); }

QCoro::Task<> CodeEditorModel::runImportFromFile() {
    Picker* chooser = picker();
    if (!chooser) co_return;
    std::weak_ptr<int> alive = m_alive;
    auto picking = chooser->pickerFile(true);
    const std::optional<PickedFile> picked = co_await std::move(picking);
    if (!picked || !alive.lock()) co_return;
    const QByteArray bytes = picked->bytes.value_or(QByteArray());
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    // Not UTF-8: the text stays as it was.
    if (decoder.hasError()) co_return;
    replaceText(text);
}

// ---- ProfilePreviewModel --------------------------------------------------------------

ProfilePreviewModel::ProfilePreviewModel(QObject* parent) : QObject(parent), m_deps(profilesDeps()) {}

ProfilePreviewModel::~ProfilePreviewModel() = default;

void ProfilePreviewModel::setProfileId(const QString& id) {
    const auto value = parseId(id);
    if (!value || m_id == value) return;
    m_id = value;
    const std::optional<Profile> p = m_deps.container ? getProfile(m_deps.container->profiles.get(), *value) : std::nullopt;
    m_title = p ? p->realLabel() : QString::number(*value);
    emit profileChanged();
}

void ProfilePreviewModel::load() { spawn(runLoad(), QStringLiteral("preview profile")); }

QCoro::Task<> ProfilePreviewModel::runLoad() {
    if (!m_id) co_return;
    std::weak_ptr<int> alive = m_alive;
    QString text;
    if (m_deps.preview) {
        auto generating = m_deps.preview(*m_id);
        text = co_await std::move(generating);
    }
    if (!alive.lock()) co_return;
    m_text = text;
    emit textChanged();
}

void registerProfilesQmlModule() {
    static const bool registered = (qml_register_types_Vantrel_Profiles(), true);
    Q_UNUSED(registered);
}

}  // namespace vantrel
