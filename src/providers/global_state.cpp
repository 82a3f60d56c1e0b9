#include "providers/global_state.h"

#include "l10n/app_localizations.h"

namespace vantrel {

Loading& GlobalState::loading(LoadingTag tag) {
    auto& slot = m_loading[tag];
    if (!slot) slot = std::make_unique<Loading>();
    return *slot;
}

void GlobalState::showNotifier(const QString& text, std::optional<MessageAction> actionState) {
    if (text.isEmpty()) return;
    m_notices.message(text, std::move(actionState));
}

QCoro::Task<std::optional<bool>> GlobalState::showMessage(QString text, MessageOptions options) {
    const auto& l = AppLocalizations::current();
    DialogRequest request;
    request.kind = DialogRequest::Kind::message;
    request.title = options.title.value_or(l.tip());
    request.text = std::move(text);
    request.cancelable = options.cancelable;
    request.cancelText = options.cancelText.value_or(l.cancel());
    request.confirmText = options.confirmText.value_or(l.confirm());
    const DialogQueue::Answer answer = co_await m_dialogs.open(std::move(request));
    if (!answer) co_return std::nullopt;
    co_return answer->toBool();
}

QCoro::Task<DialogQueue::Answer> GlobalState::showCommonDialog(QString view, QVariantMap properties, bool filter) {
    DialogRequest request;
    request.kind = DialogRequest::Kind::custom;
    request.view = std::move(view);
    request.properties = std::move(properties);
    request.blurBehind = filter;
    DialogQueue::Answer answer = co_await m_dialogs.open(std::move(request));
    co_return answer;
}

QCoro::Task<std::optional<bool>> GlobalState::showAllUpdatingMessagesDialog(std::vector<UpdatingMessage> messages) {
    QVariantList rows;
    for (const auto& m : messages) rows.append(QVariantMap{{QStringLiteral("label"), m.label}, {QStringLiteral("message"), m.message}});
    const QVariantMap properties{{QStringLiteral("title"), AppLocalizations::current().tip()},
                                 {QStringLiteral("confirmText"), AppLocalizations::current().confirm()},
                                 {QStringLiteral("messages"), rows}};
    const DialogQueue::Answer answer = co_await showCommonDialog(QStringLiteral("UpdatingMessagesDialog"), properties);
    if (!answer) co_return std::nullopt;
    co_return answer->toBool();
}

void GlobalState::reportFailure(const std::optional<QString>& title, const QString& error, bool silence) {
    appLog(title.value_or(QStringLiteral("null")) + QStringLiteral(" ===> ") + error, LogLevel::warning);
    const QString message = friendlyErrorText(error);
    if (silence) {
        showNotifier(message);
        return;
    }
    MessageOptions options;
    options.title = title;
    auto dialog = showMessage(message, options);  // not waited for
    spawn(std::move(dialog), QStringLiteral("failure dialog"));
}

GlobalState& globalState() {
    static GlobalState instance;
    return instance;
}

}  // namespace vantrel
