/*
 * Loads and stores the whole settings record by delegating each section to its own type. Most
 * sections are strict, and an error in one of them abandons the load. The application and theme
 * sections go through `safeFromJson` instead, which hands back a reason when it had to use
 * defaults, and `noteFallback` logs and collects that reason. `realFromJson` is the entry for
 * settings that may not exist yet.
 */
#include "models/config.h"

#include "common/log.h"
#include "common/text_form.h"
#include "models/settings_json.h"

namespace vantrel {

namespace {
void noteFallback(std::vector<SettingsFallback>* fallbacks, const char* section, const QString& reason) {
    // An empty reason means the section was read normally or was absent, so callers can pass the
    // result on unconditionally.
    if (reason.isEmpty()) return;
    appLog(QStringLiteral("settings: \"%1\" starts with its defaults: %2").arg(QLatin1String(section), reason),
           LogLevel::warning);
    // The vector is optional; the warning above is logged either way.
    if (fallbacks) fallbacks->push_back({QLatin1String(section), reason});
}
}  // namespace

Config Config::fromJson(const Json& j, std::vector<SettingsFallback>* fallbacks) {
    requireJsonObject(j);
    const Config d;
    Config c;
    c.currentProfileId = jsonOptionalNumAsInt(j, "currentProfileId");
    c.overrideDns = jsonField(j, "overrideDns", d.overrideDns);
    c.hotKeyActions = jsonField(j, "hotKeyActions", d.hotKeyActions);
    // Without this section `c` keeps the defaults it was constructed with, and nothing is noted.
    if (const Json* app = jsonSection(j, "appSettingProps")) {
        QString reason;
        c.appSettingProps = AppSettingProps::safeFromJson(*app, &reason);
        // Noted at once, so if a later strict section throws, this entry is already in the log and
        // in `fallbacks`.
        noteFallback(fallbacks, "appSettingProps", reason);
    }
    c.davProps = jsonOptional<DAVProps>(j, "davProps");
    c.networkProps = jsonField(j, "networkProps", d.networkProps);
    c.vpnProps = jsonField(j, "vpnProps", d.vpnProps);
    const Json* theme = jsonSection(j, "themeProps");
    QString themeReason;
    // A missing section is passed as a null value, which `safeFromJson` answers with the default
    // theme and no reason.
    c.themeProps = ThemeProps::safeFromJson(theme ? *theme : Json(), &themeReason);
    noteFallback(fallbacks, "themeProps", themeReason);
    c.proxiesStyleProps = jsonField(j, "proxiesStyleProps", d.proxiesStyleProps);
    c.windowProps = jsonField(j, "windowProps", d.windowProps);
    c.patchClashConfig = jsonField(j, "patchClashConfig", d.patchClashConfig);
    c.excludeSSIDs = jsonField(j, "excludeSSIDs", d.excludeSSIDs);
    return c;
}

Config Config::realFromJson(const std::optional<Json>& j, std::vector<SettingsFallback>* fallbacks) {
    // No stored settings is a normal first state: the result is a default `Config`, and
    // `fallbacks` is left as it was.
    if (!j || j->is_null()) return {};
    return fromJson(*j, fallbacks);
}

Json Config::toJson() const {
    Json j = Json::object();
    j["currentProfileId"] = toJsonValue(currentProfileId);
    j["overrideDns"] = overrideDns;
    j["hotKeyActions"] = toJsonValue(hotKeyActions);
    j["appSettingProps"] = appSettingProps.toJson();
    j["davProps"] = toJsonValue(davProps);
    j["networkProps"] = networkProps.toJson();
    j["vpnProps"] = vpnProps.toJson();
    j["themeProps"] = themeProps.toJson();
    j["proxiesStyleProps"] = proxiesStyleProps.toJson();
    j["windowProps"] = windowProps.toJson();
    j["patchClashConfig"] = patchClashConfig.toJson();
    j["excludeSSIDs"] = toJsonValue(excludeSSIDs);
    return j;
}

QString Config::toString() const {
    return RecordText(kTypeName)
        .field("currentProfileId", currentProfileId)
        .field("overrideDns", overrideDns)
        .field("hotKeyActions", hotKeyActions)
        .field("appSettingProps", appSettingProps)
        .field("davProps", davProps)
        .field("networkProps", networkProps)
        .field("vpnProps", vpnProps)
        .field("themeProps", themeProps)
        .field("proxiesStyleProps", proxiesStyleProps)
        .field("windowProps", windowProps)
        .field("patchClashConfig", patchClashConfig)
        .field("excludeSSIDs", excludeSSIDs)
        .str();
}

}  // namespace vantrel
