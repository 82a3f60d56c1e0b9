#include "views/proxies/proxies_context.h"

#include "common/errors.h"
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
    if (overridden()) return *overridden();
    ProxiesViewContext context;
    if (globalState().hasContainer()) context.container = &globalState().container();
    try {
        context.actions = &appActions();
    } catch (const AppError&) {
        context.actions = nullptr;  // pictures and view tests run without actions
    }
    context.notify = [](const QString& text) { globalState().showNotifier(text); };
    return context;
}

void overrideProxiesViewContext(std::optional<ProxiesViewContext> context) { overridden() = std::move(context); }

}  // namespace vantrel
