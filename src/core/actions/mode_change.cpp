/*
 * Compares the requested mode with the one in the settings, applies a real change through the
 * setup action or, when there are no actions, straight to the settings, and then starts the notice
 * for a switch to global.
 */
#include "core/actions/mode_change.h"

#include "common/task.h"
#include "core/actions/app_actions.h"
#include "l10n/app_localizations.h"
#include "providers/app_container.h"
#include "providers/global_state.h"

namespace vantrel {

void handleChangeMode(Mode mode) {
    AppContainer* container = globalState().containerIfAttached();
    if (!container) return;
    const Mode current = container->settings.patchClashConfigProvider().mode;
    if (mode == current) return;
    if (AppActions* actions = appActionsIfMade())
        actions->setupAction().changeMode(mode);
    else
        container->settings.patchClashConfigProvider.update([mode](PatchClashConfig config) {
            config.mode = mode;
            return config;
        });
    // `current` was read before the change; read again here, the setting could already equal
    // `mode`, and the switch to global would pass without its notice.
    spawn(showGlobalModeNoticeIfNeeded(current, mode), QStringLiteral("global mode notice"));
}

QCoro::Task<> showGlobalModeNoticeIfNeeded(Mode previous, Mode next) {
    if (next != Mode::global || previous == Mode::global) co_return;
    const auto& l = AppLocalizations::current();
    MessageOptions options;
    options.title = l.mwSwitchedToGlobal();
    options.cancelable = false;
    options.confirmText = l.mwGotIt();
    auto showing = globalState().showMessage(
        l.mwGlobalModeDialog1() + l.mwGlobalModeDialog2() + l.mwGlobalModeDialog3() + l.mwGlobalModeDialog4(),
        std::move(options));
    co_await std::move(showing);
}

}  // namespace vantrel
