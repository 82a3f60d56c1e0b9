/*
 * Hands the proxies views a context by value: the override when one is set, otherwise one built
 * from the global state on each call.
 */
#include "views/proxies/proxies_context.h"

#include "errors/errors.h"
#include "core/actions/app_actions.h"
#include "providers/global_state.h"

namespace vantrel {

namespace {
std::optional<ProxiesViewContext>& overridden() {
    static std::optional<ProxiesViewContext> context;
    return context;
}
}  // namespace

ProxiesViewContext proxiesViewContext() {
    // The override replaces the whole context; a null member in it is not filled from the app.
    if (overridden()) return *overridden();
    ProxiesViewContext context;
    context.container = globalState().containerIfAttached();
    context.actions = appActionsIfMade();  // none in pictures and view tests
    context.notify = [](const QString& text) { globalState().showNotifier(text); };
    return context;
}

// Passing nullopt brings the app's own context back.
void overrideProxiesViewContext(std::optional<ProxiesViewContext> context) { overridden() = std::move(context); }

}  // namespace vantrel
