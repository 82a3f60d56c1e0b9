/*
 * Backs the edit form of one profile: typed values stay in draft members until save() copies them
 * onto a Profile and hands that to the profiles action. setProfile() fills the drafts, and
 * validate() gates save(). A replacement file comes from upload() or the code editor, both through
 * setPendingBytes(), and waits in m_pending; its presence selects the save path and makes
 * requestClose() ask first. Work that has to wait runs in spawned coroutines, which hold a weak
 * copy of m_alive and check it after a wait before they touch the form again.
 */
#include "views/profiles/profile_edit_form.h"

#include <QFile>
#include <QFileInfo>

#include "common/app_path.h"
#include "common/file_ext.h"
#include "common/log.h"
#include "common/task.h"
#include "core/actions/profiles_action.h"
#include "core/core_controller.h"
#include "errors/errors.h"
#include "l10n/app_localizations.h"
#include "platform/picker.h"
#include "providers/app_container.h"
#include "providers/global_state.h"
#include "views/profiles/profiles_helpers.h"
#include "views/profiles/profiles_logic.h"

namespace vantrel {

ProfileEditForm::ProfileEditForm(QObject* parent) : QObject(parent), m_deps(profilesDeps()) {}

ProfileEditForm::~ProfileEditForm() {
    // The form's changes to the current profile reach the core this way.
    if (m_profile && m_deps.autoApply) m_deps.autoApply();
}

// Text that is no number, a missing container or an unknown id leaves the form as it was.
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
    // The draft is whole minutes as text: two hours become "120", and duration_cast drops any part
    // below a minute.
    m_interval = QString::number(std::chrono::duration_cast<std::chrono::minutes>(profile.autoUpdateDuration).count());
    emit profileChanged();
    emit draftChanged();
}

// Uses the stored label, not the draft, so the title stays put while the user types; a blank label
// gives the id.
QString ProfileEditForm::editorTitle() const {
    if (!m_profile) return {};
    return m_profile->label.trimmed().isEmpty() ? QString::number(m_profile->id) : m_profile->label;
}

void ProfileEditForm::setLabel(const QString& v) {
    // Stopping on an equal value keeps a field bound both ways from signalling back and forth.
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
    // A missing file is created empty so there is a size and a time to show. The info object below
    // is made after the write, so it sees the new file; if there is still none, the info stays
    // unset.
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
    // Info already on show switches to the waiting bytes; info not read yet stays unset. The size
    // has to be taken before the move below empties the array.
    if (m_fileSize) {
        m_fileSize = bytes.size();
        m_fileTime = QDateTime::currentDateTime();
        emit fileInfoChanged();
    }
    m_pending = std::move(bytes);
    emit pendingChanged();
}

// Runs all the checks before answering, so the errors appear together; an empty string means no
// error. Whether the URL counts is judged by the stored profile: clearing the URL draft of a URL
// profile is an error and does not turn it into a file profile. The interval counts only while
// auto-update is on.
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
    // The lambda captures nothing and takes parameters instead: those are copied into the
    // coroutine's frame, while captures would die with the lambda when submit() returns.
    auto run = [](ProfileEditForm* form, std::weak_ptr<int> alive) -> QCoro::Task<> {
        auto saving = form->save();
        const bool close = co_await std::move(saving);
        if (close && alive.lock()) emit form->done();
    };
    spawn(run(this, alive), QStringLiteral("save profile"));
}

QCoro::Task<bool> ProfileEditForm::save() {
    // False keeps the form open. m_saving turns away a second save while the first still waits,
    // and it is tested before validate() so that a running save does not get its errors
    // recomputed.
    if (!m_profile || m_saving || !validate() || !m_deps.action) co_return false;
    std::weak_ptr<int> alive = m_alive;
    // Kept in a local because the steps after a wait use it even when the form is gone.
    ProfilesAction* action = m_deps.action;
    // The drafts go onto a copy, so m_profile still holds the stored values for the URL comparison
    // and after a failure.
    Profile edited = *m_profile;
    edited.label = m_label;
    if (isUrlProfile()) {
        edited.url = m_url;
        edited.autoUpdate = m_autoUpdate;
        // With auto-update off validate() lets any interval text pass, so this parse can fail;
        // "45" gives 45 minutes.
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
    // A yes turns auto-update off in the saved profile. Any other answer leaves it on, and the
    // save goes on either way; only a form closed during the question ends it.
    if (!edited.url.isEmpty() && edited.autoUpdate) {
        const auto& l = AppLocalizations::current();
        auto asking = globalState().showMessage(l.profileHasUpdate(), tipOptions());
        const std::optional<bool> answer = co_await std::move(asking);
        if (!alive.lock()) co_return false;
        if (answer && *answer) edited.autoUpdate = false;
    }
    // A copy in the coroutine's frame, since m_pending goes with the form if that is destroyed
    // while saveFile() waits.
    const QByteArray bytes = *m_pending;
    try {
        if (!m_deps.core) throw AppError(QStringLiteral("the core is not there"));
        auto saving = edited.saveFile(bytes, *m_deps.core);
        const Profile saved = co_await std::move(saving);
        // Comes after saveFile(), so a throw there skips it and the stored profile keeps its old
        // values.
        action->putProfile(saved);
    } catch (const std::exception& e) {
        // The stored file stays as it was; the core's reason is the message.
        const QString message = errorText(e);
        appLog(QStringLiteral("profile save refused: ") + message, LogLevel::warning);
        if (alive.lock()) setSaving(false);
        // Spawned, not awaited: the save ends at once, and m_pending is still set for another try.
        spawn(globalState().showMessage(message, tipOptions()), QStringLiteral("save refused"));
        co_return false;
    }
    // The profile is stored by now, so the result is true even without a form to update.
    if (!alive.lock()) co_return true;
    m_pending.reset();
    emit pendingChanged();
    setSaving(false);
    co_return true;
}

void ProfileEditForm::requestClose() { spawn(runRequestClose(), QStringLiteral("close edit form")); }

// Without a waiting file the form closes at once, and typed drafts go without a question. With
// one, a yes saves first and closes only if that worked; any other answer drops the file and
// closes.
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
        // Two layers of optional: the outer is safeRun()'s, the inner is empty without a picker or
        // a picked file, and the file may still carry no bytes. The waiting file changes only when
        // all of them are there.
        if (!alive.lock() || !picked || !*picked || !(*picked)->bytes) co_return;
        form->setPendingBytes(*(*picked)->bytes);
    };
    spawn(run(this, alive), QStringLiteral("upload profile"));
}

// Reads the file on the first call and keeps the text, so later calls return it or what the editor
// saved since. A file that cannot be opened counts as empty text.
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
    // The work below captures this pointer and the text, not the form, so the check can finish
    // after the form is gone.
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
    // A non-empty answer is the core's objection: it is shown, and the editor stays open with its
    // text not taken.
    if (answer && !answer->isEmpty()) {
        spawn(globalState().showMessage(*answer, tipOptions()), QStringLiteral("profile refused"));
        co_return false;
    }
    if (!alive.lock()) co_return false;
    // Before editorDone(), so whoever handles that signal already finds the waiting file.
    takeEditorResult(text);
    emit editorDone();
    co_return true;
}

void ProfileEditForm::takeEditorResult(const QString& text) {
    // Becomes the new baseline: the editor reopens with this text, and leaving it unchanged asks
    // nothing.
    m_editorText = text;
    setPendingBytes(text.toUtf8());
}

void ProfileEditForm::leaveEditor(const QString& title, const QString& text) {
    spawn(runLeaveEditor(title, text), QStringLiteral("leave editor"));
}

QCoro::Task<> ProfileEditForm::runLeaveEditor(QString title, QString text) {
    std::weak_ptr<int> alive = m_alive;
    // Only the text is compared; the title merely heads the question below. A text never loaded
    // counts as empty.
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
    // A refused text emits no editorDone(), so the editor stays open.
    auto saving = runSaveEdit(text);
    co_await std::move(saving);
}

}  // namespace vantrel
