/*
 * Opens the app's message dialog for QML callers. Each call spawns the dialog as a task and
 * returns at once, so the user's answer is not passed back.
 */
#include "views/overwrite/overwrite_messages.h"

#include "common/task.h"
#include "l10n/app_localizations.h"
#include "providers/global_state.h"

namespace vantrel {

void OverwriteMessages::show(const QString& text) const {
    spawn(globalState().showMessage(text), QStringLiteral("info message"));
}

void OverwriteMessages::showTip(const QString& text) const {
    MessageOptions options;
    options.title = AppLocalizations::current().tip();
    options.cancelable = false;
    spawn(globalState().showMessage(text, options), QStringLiteral("info tip"));
}

}  // namespace vantrel
