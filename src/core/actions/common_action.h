#pragma once

#include <optional>

#include <QCoroTask>
#include <QString>

#include "common/json.h"

namespace vantrel {

class AppActions;
struct ActionContext;

// Small jobs several entry points share: toggling the proxy (tray, hot key),
// cycling the outbound mode, sampling traffic and run time for the running
// tick, and the update check with its dialog.
class CommonAction {
public:
    explicit CommonAction(AppActions& actions);
    CommonAction(const CommonAction&) = delete;
    CommonAction& operator=(const CommonAction&) = delete;

    // Stops the proxy when it counts as started, starts it otherwise.
    void updateStart();
    // rule → global → direct → rule.
    void updateMode();
    QCoro::Task<> updateTraffic();
    void updateRunTime();

    QCoro::Task<> autoCheckUpdate();
    QCoro::Task<> manualCheckUpdate();
    QCoro::Task<> checkUpdateResultHandle(std::optional<Json> data, bool isUser = false);

private:
    QCoro::Task<std::optional<Json>> checkForUpdate();
    ActionContext& context() const;

    AppActions& m_actions;
};

// The text of the new-version dialog: the tag, then one "- " line per
// release-note item.
QString newVersionText(const QString& tagName, const std::optional<QString>& body);

}  // namespace vantrel
