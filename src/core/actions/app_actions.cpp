#include "core/actions/app_actions.h"

#include <QGuiApplication>
#include <QTimer>

#include "common/errors.h"
#include "common/log.h"
#include "providers/app_container.h"

namespace vantrel {

namespace {

AppActions* g_actions = nullptr;

void fillDefaultSeams(ActionSeams& seams, AppContainer& container) {
    if (!seams.afterFrame)
        seams.afterFrame = [](std::function<void()> work) { QTimer::singleShot(0, std::move(work)); };
    if (!seams.isForeground)
        seams.isForeground = [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; };
    if (!seams.updateCurrentSelectedMap) {
        seams.updateCurrentSelectedMap = [&container](const QString& groupName, const QString& proxyName) {
            std::optional<Profile> profile = container.derived.currentProfileProvider();
            if (!profile || profile->selectedMap.value(groupName) == proxyName) return;
            profile->selectedMap.insert_or_assign(groupName, proxyName);
            container.profiles.put(*profile);
        };
    }
    if (!seams.openUpdateSheet) {
        seams.openUpdateSheet = [](const QString& downloadUrl, const QString& version) {
            appLog(QStringLiteral("no installer sheet to open for version ") + version + QStringLiteral(" at ") + downloadUrl);
        };
    }
}

}  // namespace

AppActions::AppActions(ActionContext context) : m_context(std::move(context)) {
    fillDefaultSeams(m_context.seams, m_context.container);
    m_proxies = std::make_unique<ProxiesAction>(*this);
    m_common = std::make_unique<CommonAction>(*this);
    m_core = std::make_unique<CoreAction>(*this);
    m_setup = std::make_unique<SetupAction>(*this);
}

AppActions::~AppActions() {
    if (g_actions == this) g_actions = nullptr;
}

AppActions& appActions() {
    if (!g_actions) throw AppError(QStringLiteral("the actions are used before start-up made them"));
    return *g_actions;
}

void setAppActions(AppActions* actions) { g_actions = actions; }

}  // namespace vantrel
