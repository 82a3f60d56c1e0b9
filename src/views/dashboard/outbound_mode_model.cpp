/*
 * Links the outbound mode setting to QML by its enum name. Reading falls back to rule without a
 * container; writing goes through handleChangeMode, and the setting's own change then brings
 * modeChanged.
 */
#include "views/dashboard/outbound_mode_model.h"

#include "core/actions/mode_change.h"
#include "providers/app_container.h"
#include "views/dashboard/dashboard_helpers.h"

namespace vantrel {

OutboundModeModel::OutboundModeModel(QObject* parent) : QObject(parent) {
    if (AppContainer* c = appContainer())
        m_subscriptions += c->settings.patchClashConfigProvider.listen([this](const PatchClashConfig& before, const PatchClashConfig& after) {
            if (before.mode != after.mode) emit modeChanged();
        });
}

QString OutboundModeModel::mode() const {
    AppContainer* c = appContainer();
    return enumName(c ? c->settings.patchClashConfigProvider().mode : Mode::rule);
}

void OutboundModeModel::changeMode(const QString& name) {
    // A name that is no Mode is ignored.
    if (const auto next = enumFromName<Mode>(name)) handleChangeMode(*next);
}

}  // namespace vantrel
