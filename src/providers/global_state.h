#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include <QCoroTask>
#include <QLocale>
#include <QString>

#include "errors/errors.h"
#include "common/log.h"
#include "common/task.h"
#include "enum/enums.h"
#include "models/list_view_records.h"
#include "models/view_values.h"
#include "providers/dialog_queue.h"
#include "providers/guarded_run.h"
#include "providers/loading.h"
#include "providers/notice_queue.h"
#include "state/observable.h"

namespace vantrel {

namespace db {
class Database;
}
class AppContainer;
class Preferences;
struct Config;
struct WindowProps;

// The application's name and version, as the platform reports them.
struct PackageInfo {
    QString appName;
    QString version;
    QString buildNumber;
};

// "Marlowen marlowen/v<version> <core-family token> Platform/windows": the
// app's own User-Agent.
QString packageUserAgent(const PackageInfo& info);

// What the start-up needs of the shell, the core link and the platform. Each
// later part fills its step; the defaults do nothing, so tests replace only
// what they look at.
class AppStartHooks {
public:
    virtual ~AppStartHooks() = default;
    virtual PackageInfo packageInfo();
    virtual Brightness platformBrightness() { return Brightness::light; }
    virtual QLocale platformLocale() { return QLocale::system(); }
    virtual QCoro::Task<> initWindow(WindowProps props);
    // The steps after the first frame, in the order they run. The first
    // routes the view engine's own errors to GlobalState::logViewError.
    virtual void installErrorHandler() {}
    virtual void updateTray() {}
    virtual void autoUpdateProfiles() {}
    virtual void autoCheckUpdate() {}
    virtual void updateAutoLaunch(bool) {}
    virtual void showWindow(bool) {}
    virtual QCoro::Task<> connectCore();
    virtual QCoro::Task<> initCore();
    virtual QCoro::Task<> initStatus();
    virtual void checkPermissions() {}
    // Ends the process.
    virtual QCoro::Task<> handleExit();
    // Stored data cannot be read: asks whether to keep it aside and start
    // with defaults. Asked before any step that writes or acts.
    virtual QCoro::Task<bool> confirmDataReset(QString message);
};

// The user kept a settings store that cannot be loaded: the app ends without
// touching anything.
class StartDeclined : public AppError {
public:
    StartDeclined() : AppError(QStringLiteral("the start was declined")) {}
};

struct MessageOptions {
    std::optional<QString> title;  // "tip" when absent
    bool cancelable = true;
    std::optional<QString> cancelText;
    std::optional<QString> confirmText;
};

// The process-wide holder of the app's state and the entry points through
// which work runs guarded, raises loading flags, and reaches the user with
// notices and dialogs.
class GlobalState {
public:
    GlobalState();
    ~GlobalState();
    GlobalState(const GlobalState&) = delete;
    GlobalState& operator=(const GlobalState&) = delete;

    // ---- start-up ----
    // Loads and migrates the settings, seeds the state and prepares the
    // language and the window. Runs once; raises what stops the start
    // (DamagedDataError when the user keeps damaged settings, StartDeclined
    // when they keep a store that cannot be loaded, db::BrokenDatabaseError).
    // A failed start leaves no state behind and may run again. Call it only
    // while holding the single-instance lock: it may migrate and write stored data.
    QCoro::Task<> init(int version, db::Database& database, Preferences& preferences, AppStartHooks& hooks);
    // After the first frame, once: connects the core and applies the profile.
    QCoro::Task<> attach();

    // Ends what the start made, so another start can run in this process.
    // Tests only: the app starts once.
    void release();

    bool hasContainer() const { return bool(m_container); }
    AppContainer& container();
    // The container, or null before it is attached (a view drawn on its own).
    AppContainer* containerIfAttached() { return m_container.get(); }
    const PackageInfo& packageInfo() const { return m_packageInfo; }
    const QString& coreSHA256() const { return m_coreSHA256; }
    // The User-Agent of the app's own HTTP client.
    QString ua() const;
    // An error the view engine reported (building, layout, painting, input).
    static void logViewError(const QString& error, const QString& stack);

    bool crashTestEnabled = true;
    bool needInitStatus = true;
    std::optional<QString> lastConfigHash;
    bool isAttached() const { return m_isAttached; }

    NoticeQueue& notices() { return m_notices; }
    DialogQueue& dialogs() { return m_dialogs; }
    // The loading flag of a tag; made on first use and kept.
    Loading& loading(LoadingTag tag);

    // A short notice; an empty text shows nothing.
    void showNotifier(const QString& text, std::optional<MessageAction> actionState = std::nullopt);
    // A message dialog: true (confirm), false (cancel) or none (dismissed).
    QCoro::Task<std::optional<bool>> showMessage(QString text, MessageOptions options = {});
    // Any view as a modal dialog; gives what it was closed with.
    QCoro::Task<DialogQueue::Answer> showCommonDialog(QString view, QVariantMap properties = {}, bool filter = true);

    // The failures collected while updating many items, in one dialog;
    // true when confirmed, none when dismissed.
    QCoro::Task<std::optional<bool>> showAllUpdatingMessagesDialog(std::vector<UpdatingMessage> messages);

    // Runs `work`; on an error logs it, tells the user one of four friendly
    // messages, followed by the error's reason when it has one (a notice when
    // silent, else a message with one button), and gives none. `onEnd` always runs.
    template <typename T>
    QCoro::Task<SafeResult<T>> safeRun(std::function<QCoro::Task<T>()> work, SafeRunOptions options = {});

    // safeRun with the tag's loading flag raised for the work (and at least its
    // minimum time); failures show as a dialog unless silent.
    template <typename T>
    QCoro::Task<SafeResult<T>> loadingRun(std::function<QCoro::Task<T>()> work, std::optional<LoadingTag> tag,
                                          bool silence = false, std::optional<QString> title = std::nullopt);

private:
    void reportFailure(const std::optional<QString>& title, const QString& error, const QString& reason, bool silence);

    QCoro::Task<> initData(int version, db::Database& database, Preferences& preferences, AppStartHooks& hooks);
    QCoro::Task<> initApp();

    std::unique_ptr<AppContainer> m_container;
    Subscription m_localeWatch;  // declared after the container it watches
    AppStartHooks* m_hooks = nullptr;
    PackageInfo m_packageInfo;
    QString m_coreSHA256;
    bool m_isAttached = false;
    bool m_attaching = false;
    NoticeQueue m_notices;
    DialogQueue m_dialogs;
    std::map<LoadingTag, std::unique_ptr<Loading>> m_loading;
};

GlobalState& globalState();

template <typename T>
QCoro::Task<SafeResult<T>> GlobalState::safeRun(std::function<QCoro::Task<T>()> work, SafeRunOptions options) {
    QString error;
    QString reason;
    try {
        if (options.onStart) options.onStart();
        if constexpr (std::is_void_v<T>) {
            co_await work();
            if (options.onEnd) options.onEnd();
            co_return true;
        } else {
            T value = co_await work();
            if (options.onEnd) options.onEnd();
            co_return std::optional<T>(std::move(value));
        }
    } catch (const AppError& e) {
        error = errorText(e);
        reason = e.reason();
    } catch (const std::exception& e) {
        error = errorText(e);
    } catch (...) {
        error = QStringLiteral("unknown error");
    }
    try {
        reportFailure(options.title, error, reason, options.silence);
    } catch (...) {
        if (options.onEnd) options.onEnd();
        throw;
    }
    if (options.onEnd) options.onEnd();
    co_return SafeResult<T>{};
}

template <typename T>
QCoro::Task<SafeResult<T>> GlobalState::loadingRun(std::function<QCoro::Task<T>()> work, std::optional<LoadingTag> tag,
                                                   bool silence, std::optional<QString> title) {
    SafeRunOptions options;
    options.title = std::move(title);
    options.silence = silence;
    if (tag) {
        Loading* flag = &loading(*tag);
        options.onStart = [flag] { flag->start(); };
        options.onEnd = [flag] { flag->stop(); };
    }
    SafeResult<T> result = co_await safeRun<T>(std::move(work), std::move(options));
    co_return result;
}

}  // namespace vantrel
