#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include <QCoroTask>
#include <QString>

#include "common/errors.h"
#include "common/log.h"
#include "common/task.h"
#include "enum/enums.h"
#include "models/list_view_records.h"
#include "providers/dialog_queue.h"
#include "providers/guarded_run.h"
#include "providers/loading.h"
#include "providers/notice_queue.h"

namespace vantrel {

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
    GlobalState() = default;
    GlobalState(const GlobalState&) = delete;
    GlobalState& operator=(const GlobalState&) = delete;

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
    // messages (a notice when silent, else a dialog) and gives none. `onEnd`
    // always runs.
    template <typename T>
    QCoro::Task<SafeResult<T>> safeRun(std::function<QCoro::Task<T>()> work, SafeRunOptions options = {});

    // safeRun with the tag's loading flag raised for the work (and at least its
    // minimum time); failures show as a dialog unless silent.
    template <typename T>
    QCoro::Task<SafeResult<T>> loadingRun(std::function<QCoro::Task<T>()> work, std::optional<LoadingTag> tag,
                                          bool silence = false, std::optional<QString> title = std::nullopt);

private:
    void reportFailure(const std::optional<QString>& title, const QString& error, bool silence);

    NoticeQueue m_notices;
    DialogQueue m_dialogs;
    std::map<LoadingTag, std::unique_ptr<Loading>> m_loading;
};

GlobalState& globalState();

template <typename T>
QCoro::Task<SafeResult<T>> GlobalState::safeRun(std::function<QCoro::Task<T>()> work, SafeRunOptions options) {
    QString error;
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
    } catch (const std::exception& e) {
        error = errorText(e);
    } catch (...) {
        error = QStringLiteral("unknown error");
    }
    try {
        reportFailure(options.title, error, options.silence);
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
