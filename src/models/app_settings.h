#pragma once

#include <optional>

#include <QList>
#include <QString>

#include "common/json.h"
#include "enum/enums.h"

namespace vantrel {

// The dashboard cards a new installation shows, in display order.
QList<DashboardWidget> defaultDashboardWidgets();

// Null gives the default cards; a list holding anything that is not a card
// name gives the default cards as a whole; an empty list stays empty.
QList<DashboardWidget> dashboardWidgetsSafeFormJson(const Json& j);

// General application behaviour.
struct AppSettingProps {
    std::optional<QString> locale;  // none follows the platform's language
    QList<DashboardWidget> dashboardWidgets = defaultDashboardWidgets();
    bool onlyStatisticsProxy = false;
    bool autoLaunch = false;
    bool silentLaunch = false;
    bool autoRun = false;
    bool openLogs = false;
    bool closeConnections = true;
    QString testUrl = QStringLiteral("http://www.gstatic.com/generate_204");
    bool isAnimateToPage = true;
    bool autoCheckUpdate = true;
    bool showLabel = false;
    bool disclaimerAccepted = false;
    bool crashlyticsTip = false;
    bool crashlytics = false;
    bool minimizeOnExit = true;
    bool hidden = false;
    bool developerMode = false;
    RestoreStrategy restoreStrategy = RestoreStrategy::compatible;
    bool showTrayTitle = true;

    static constexpr const char* kTypeName = "AppSettingProps";
    static AppSettingProps fromJson(const Json& j);
    // Never fails: null, or anything wrong inside, gives the default section as a whole.
    // `fallbackReason` gets the fault when the default stands in for content.
    static AppSettingProps safeFromJson(const Json& j, QString* fallbackReason = nullptr);
    Json toJson() const;
    QString toString() const;
    bool operator==(const AppSettingProps&) const = default;
};

}  // namespace vantrel
