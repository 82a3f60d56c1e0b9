/*
 * Carries out short jobs that read shared state or await a reply, then change a provider, show a
 * message or start work in another action. Traffic sampling is tied to the setup action's run id,
 * compared again after each wait. Both update checks fetch through checkForUpdate() and end in
 * checkUpdateResultHandle(), where the isUser flag decides whether failures are shown and what
 * declining the dialog means.
 */
#include "core/actions/common_action.h"

#include "common/log.h"
#include "common/string_ext.h"
#include "common/task.h"
#include "common/utils.h"
#include "core/actions/app_actions.h"
#include "core/core_controller.h"
#include "l10n/app_localizations.h"
#include "providers/app_container.h"
#include "providers/global_state.h"

namespace vantrel {

namespace {

// A missing key, a null or a value of another kind gives nullopt instead of an exception, so an
// incomplete reply can still be shown with empty text in its place.
std::optional<QString> textField(const Json& data, const char* key) {
    const auto it = data.find(key);
    if (it == data.end() || !it->is_string()) return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

}  // namespace

// Tag "v1.2" with the items A and B gives "v1.2 \n\n- A \n- B \n"; without items just the tag and
// the blank line remain.
QString newVersionText(const QString& tagName, const std::optional<QString>& body) {
    QString text = tagName + QStringLiteral(" \n") + QStringLiteral("\n");
    for (const QString& item : utils().parseReleaseBody(body)) text += QStringLiteral("- ") + item + QStringLiteral(" \n");
    return text;
}

CommonAction::CommonAction(AppActions& actions) : m_actions(actions) {}

ActionContext& CommonAction::context() const { return m_actions.context(); }

// Asks for the opposite of the state read at the call. The change is spawned, so this returns
// without waiting for it to complete.
void CommonAction::updateStart() {
    const bool started = context().container.derived.isStartProvider();
    spawn(m_actions.setupAction().updateStatus(!started), QStringLiteral("update status"));
}

void CommonAction::updateMode() {
    context().container.settings.patchClashConfigProvider.update([](PatchClashConfig patch) {
        switch (patch.mode) {
        case Mode::rule: patch.mode = Mode::global; break;
        case Mode::global: patch.mode = Mode::direct; break;
        case Mode::direct: patch.mode = Mode::rule; break;
        }
        return patch;
    });
}

QCoro::Task<> CommonAction::updateTraffic() {
    ActionContext& c = context();
    const SetupAction& setup = m_actions.setupAction();
    // A sample still on its way when its run ended would land after the
    // stop's reset: it belongs to that run and is dropped.
    const quint64 run = setup.runId();
    // Read once, so the sample and the total use the same filter even if the setting changes
    // between the two requests.
    const bool onlyProxy = c.container.settings.appSettingProvider().onlyStatisticsProxy;
    auto sampling = c.core.getTraffic(onlyProxy);
    const Traffic traffic = co_await std::move(sampling);
    if (setup.runId() != run) co_return;
    c.container.app.addTraffic(traffic);
    auto totalling = c.core.getTotalTraffic(onlyProxy);
    const Traffic total = co_await std::move(totalling);
    // The run may also end during the second wait, so the total needs its own check before it is
    // stored.
    if (setup.runId() != run) co_return;
    c.container.app.totalTrafficProvider.set(total);
}

void CommonAction::updateRunTime() {
    ActionContext& c = context();
    const std::optional<QDateTime>& startTime = m_actions.setupAction().startTime();
    // Without a start time the run time becomes empty, not zero. Otherwise it is in milliseconds:
    // a start 90 seconds ago gives 90000.
    if (!startTime) {
        c.container.app.runTimeProvider.set(std::nullopt);
        return;
    }
    c.container.app.runTimeProvider.set(c.now().toMSecsSinceEpoch() - startTime->toMSecsSinceEpoch());
}

QCoro::Task<std::optional<Json>> CommonAction::checkForUpdate() {
    // The check is a callable that may be unset. The reply then carries the marker that the
    // handler takes for a network error: silent for an automatic check, a message for a manual
    // one.
    if (!context().checkForUpdate) {
        appLog(QStringLiteral("checkForUpdate failed: no update check"), LogLevel::warning);
        co_return Json{{"__net_error__", true}};
    }
    auto checking = context().checkForUpdate();
    std::optional<Json> data = co_await std::move(checking);
    co_return data;
}

QCoro::Task<> CommonAction::autoCheckUpdate() {
    if (!context().container.settings.appSettingProvider().autoCheckUpdate) co_return;
    auto checking = checkForUpdate();
    std::optional<Json> data = co_await std::move(checking);
    auto handling = checkUpdateResultHandle(std::move(data), false);
    co_await std::move(handling);
}

QCoro::Task<> CommonAction::manualCheckUpdate() {
    auto checking = checkForUpdate();
    std::optional<Json> data = co_await std::move(checking);
    auto handling = checkUpdateResultHandle(std::move(data), true);
    co_await std::move(handling);
}

QCoro::Task<> CommonAction::checkUpdateResultHandle(std::optional<Json> data, bool isUser) {
    ActionContext& c = context();
    const auto& l = AppLocalizations::current();
    // This must come before the shape test below: the error reply is itself an object and would
    // otherwise be announced as a new version with an empty tag.
    if (data && data->is_object() && data->value("__net_error__", Json(false)) == Json(true)) {
        if (isUser) {
            MessageOptions options;
            options.title = l.checkUpdate();
            auto showing = c.globalState.showMessage(l.mwUpdateCheckNetworkError(), options);
            co_await std::move(showing);
        }
        co_return;
    }
    if (!data || !data->is_object()) {
        if (isUser) {
            MessageOptions options;
            options.title = l.checkUpdate();
            auto showing = c.globalState.showMessage(l.checkUpdateError(), options);
            co_await std::move(showing);
        }
        co_return;
    }
    const QString tagName = textField(*data, "tag_name").value_or(QString());
    MessageOptions options;
    options.title = l.discoverNewVersion();
    options.confirmText = l.goDownload();
    // The button is renamed for automatic checks because a "no" there also switches them off, as
    // done at the end of this method.
    if (!isUser) options.cancelText = l.noLongerRemind();
    auto asking = c.globalState.showMessage(newVersionText(tagName, textField(*data, "body")), options);
    const std::optional<bool> answer = co_await std::move(asking);
    if (answer == true) {
        const QString downloadUrl = textField(*data, "download_url").value_or(QString());
        // Without a download address there is nothing to open, so accepting the dialog just closes
        // it.
        if (downloadUrl.isEmpty()) co_return;
        QString version = tagName;
        // The first "v" is dropped, so "v1.4.0" is passed on as "1.4.0"; a tag without one is
        // passed on unchanged.
        const qsizetype v = version.indexOf(QLatin1Char('v'));
        if (v >= 0) version.remove(v, 1);
        c.seams.openUpdateSheet(downloadUrl, version);
    } else if (answer == false && !isUser) {
        // With the setting off, autoCheckUpdate() returns before asking for anything. A dialog
        // that gave no answer leaves the setting as it was, and so does declining after a manual
        // check.
        c.container.settings.appSettingProvider.update([](AppSettingProps props) {
            props.autoCheckUpdate = false;
            return props;
        });
    }
}

}  // namespace vantrel
