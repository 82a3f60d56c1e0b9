/*
 * Keeps the login entry as two registry values under one name: the command to run and the approval
 * record. isEnable() judges both together, enable() writes both and disable() deletes both.
 */
#include "platform/auto_launch.h"

#include "common/utils.h"
#include "platform/protocol.h"

namespace vantrel {

AutoLaunch::AutoLaunch(QString appName, QString command, UserRegistry& registry)
    : m_appName(std::move(appName)), m_command(std::move(command)), m_registry(registry) {}

bool AutoLaunch::isEnable() const {
    const auto run = m_registry.value(runKey(), m_appName);
    const auto* path = run ? std::get_if<QString>(&*run) : nullptr;
    // A command that differs in any character, such as an old path, counts as off, so
    // updateStatus(true) rewrites it.
    if (!path || *path != m_command) return false;
    const auto approved = m_registry.value(approvedKey(), m_appName);
    if (!approved) return true;
    const auto* bytes = std::get_if<QByteArray>(&*approved);
    if (!bytes || bytes->size() < 2) return true;
    // Only the lowest bit decides: 2 & 1 is 0, so on; 3 & 1 is 1, so off.
    return (quint8(bytes->at(0)) & 1) == 0;
}

bool AutoLaunch::enable() {
    m_registry.setValue(runKey(), m_appName, m_command);
    QByteArray approved(12, '\0');
    // An even first byte replaces any odd one, which isEnable() would read as switched off.
    approved[0] = 2;
    m_registry.setValue(approvedKey(), m_appName, approved);
    return true;
}

bool AutoLaunch::disable() {
    m_registry.deleteValue(runKey(), m_appName);
    m_registry.deleteValue(approvedKey(), m_appName);
    return true;
}

void AutoLaunch::updateStatus(bool enabled) {
    if (isEnable() == enabled) return;
    if (enabled) enable();
    else disable();
}

AutoLaunch& autoLaunch() {
    static AutoLaunch instance(displayName(), QLatin1Char('"') + nativeExecutablePath() + QLatin1Char('"'));
    return instance;
}

}  // namespace vantrel
