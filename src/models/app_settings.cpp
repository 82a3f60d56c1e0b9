/*
 * Reads and writes the general application settings as JSON, with defaults for what is missing.
 * fromJson is the strict reader and raises on content of the wrong shape; safeFromJson wraps it
 * and trades such a fault for a complete default section plus a reason. The dashboard cards have a
 * softer rule of their own, by which a bad card resets the list but not the section. A new setting
 * has to be added to fromJson, toJson and toString alike, or it is lost on saving or missing from
 * the text form.
 */
#include "models/app_settings.h"

#include "common/text_form.h"

namespace vantrel {

// Also the initial value of the dashboardWidgets member, so a default-constructed section shows
// these seven cards.
QList<DashboardWidget> defaultDashboardWidgets() {
    return {DashboardWidget::marlowenAccount, DashboardWidget::connectButton, DashboardWidget::currentRoute,
            DashboardWidget::networkSpeed,    DashboardWidget::outboundMode,  DashboardWidget::tunButton,
            DashboardWidget::systemProxyButton};
}

// Order and duplicates are kept as stored.
QList<DashboardWidget> dashboardWidgetsSafeFormJson(const Json& j) {
    if (!j.is_array()) return defaultDashboardWidgets();
    QList<DashboardWidget> out;
    for (const auto& item : j) {
        if (!item.is_string()) return defaultDashboardWidgets();
        const auto widget = enumFromTextOpt<DashboardWidget>(fromStd(item.get<std::string>()));
        // One unknown name discards the cards already collected: ["networkSpeed", "xyz"] gives the
        // seven defaults, not a list of one.
        if (!widget) return defaultDashboardWidgets();
        out << *widget;
    }
    return out;
}

AppSettingProps AppSettingProps::fromJson(const Json& j) {
    requireJsonObject(j);
    // An untouched instance supplies the fallback values, so the defaults are stated only in the
    // struct.
    const AppSettingProps d;
    AppSettingProps p;
    p.locale = jsonOptional<QString>(j, "locale");
    // A missing or null entry leaves the default cards from the member initializer.
    if (auto it = j.find("dashboardWidgets"); it != j.end() && !it->is_null()) {
        // Checked here because the helper would quietly give defaults for a non-list, while the
        // strict reader has to raise.
        if (!it->is_array()) throw FormatError(QStringLiteral("\"dashboardWidgets\": type '%1' is not a subtype of type 'List'").arg(jsonKindName(*it)));
        p.dashboardWidgets = dashboardWidgetsSafeFormJson(*it);
    }
    p.onlyStatisticsProxy = jsonField(j, "onlyStatisticsProxy", d.onlyStatisticsProxy);
    p.autoLaunch = jsonField(j, "autoLaunch", d.autoLaunch);
    p.silentLaunch = jsonField(j, "silentLaunch", d.silentLaunch);
    p.autoRun = jsonField(j, "autoRun", d.autoRun);
    p.openLogs = jsonField(j, "openLogs", d.openLogs);
    p.closeConnections = jsonField(j, "closeConnections", d.closeConnections);
    p.testUrl = jsonField(j, "testUrl", d.testUrl);
    p.isAnimateToPage = jsonField(j, "isAnimateToPage", d.isAnimateToPage);
    p.autoCheckUpdate = jsonField(j, "autoCheckUpdate", d.autoCheckUpdate);
    p.showLabel = jsonField(j, "showLabel", d.showLabel);
    p.disclaimerAccepted = jsonField(j, "disclaimerAccepted", d.disclaimerAccepted);
    p.crashlyticsTip = jsonField(j, "crashlyticsTip", d.crashlyticsTip);
    p.crashlytics = jsonField(j, "crashlytics", d.crashlytics);
    p.minimizeOnExit = jsonField(j, "minimizeOnExit", d.minimizeOnExit);
    p.hidden = jsonField(j, "hidden", d.hidden);
    p.developerMode = jsonField(j, "developerMode", d.developerMode);
    p.restoreStrategy = jsonField(j, "restoreStrategy", d.restoreStrategy);
    p.showTrayTitle = jsonField(j, "showTrayTitle", d.showTrayTitle);
    return p;
}

// Takes all or nothing: if dashboardWidgets is the number 5, a stored locale and test address are
// dropped with it.
AppSettingProps AppSettingProps::safeFromJson(const Json& j, QString* fallbackReason) {
    // Null counts as absent, not as a fault, so fallbackReason is left untouched.
    if (j.is_null()) return {};
    try {
        // Only FormatError leads to the defaults; other exceptions pass through.
        return fromJson(j);
    } catch (const FormatError& e) {
        // Never left empty after a fault, so a caller that starts with an empty string can tell a
        // fallback from a clean read.
        if (fallbackReason) *fallbackReason = e.message().isEmpty() ? QStringLiteral("unreadable content") : e.message();
        return {};
    }
}

// Writes all settings, including those still at their default, so a later change of a default does
// not reach settings already saved. The keys must match those in fromJson letter for letter, since
// a misspelt one would read back as missing.
Json AppSettingProps::toJson() const {
    Json j = Json::object();
    j["locale"] = toJsonValue(locale);
    j["dashboardWidgets"] = toJsonValue(dashboardWidgets);
    j["onlyStatisticsProxy"] = onlyStatisticsProxy;
    j["autoLaunch"] = autoLaunch;
    j["silentLaunch"] = silentLaunch;
    j["autoRun"] = autoRun;
    j["openLogs"] = openLogs;
    j["closeConnections"] = closeConnections;
    j["testUrl"] = toJsonValue(testUrl);
    j["isAnimateToPage"] = isAnimateToPage;
    j["autoCheckUpdate"] = autoCheckUpdate;
    j["showLabel"] = showLabel;
    j["disclaimerAccepted"] = disclaimerAccepted;
    j["crashlyticsTip"] = crashlyticsTip;
    j["crashlytics"] = crashlytics;
    j["minimizeOnExit"] = minimizeOnExit;
    j["hidden"] = hidden;
    j["developerMode"] = developerMode;
    j["restoreStrategy"] = toJsonValue(restoreStrategy);
    j["showTrayTitle"] = showTrayTitle;
    return j;
}

// Lists the fields in the order of toJson, which makes the two easy to compare.
QString AppSettingProps::toString() const {
    return RecordText(kTypeName)
        .field("locale", locale)
        .field("dashboardWidgets", dashboardWidgets)
        .field("onlyStatisticsProxy", onlyStatisticsProxy)
        .field("autoLaunch", autoLaunch)
        .field("silentLaunch", silentLaunch)
        .field("autoRun", autoRun)
        .field("openLogs", openLogs)
        .field("closeConnections", closeConnections)
        .field("testUrl", testUrl)
        .field("isAnimateToPage", isAnimateToPage)
        .field("autoCheckUpdate", autoCheckUpdate)
        .field("showLabel", showLabel)
        .field("disclaimerAccepted", disclaimerAccepted)
        .field("crashlyticsTip", crashlyticsTip)
        .field("crashlytics", crashlytics)
        .field("minimizeOnExit", minimizeOnExit)
        .field("hidden", hidden)
        .field("developerMode", developerMode)
        .field("restoreStrategy", restoreStrategy)
        .field("showTrayTitle", showTrayTitle)
        .str();
}

}  // namespace vantrel
