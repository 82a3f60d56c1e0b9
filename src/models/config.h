#pragma once

#include <optional>
#include <vector>

#include <QList>
#include <QStringList>

#include "common/json.h"
#include "models/app_settings.h"
#include "models/appearance.h"
#include "models/dav_props.h"
#include "models/hot_key_action.h"
#include "models/network_props.h"
#include "models/patch_clash_config.h"
#include "models/vpn_props.h"

namespace vantrel {

// A settings section that started with its defaults because its content
// could not be read.
struct SettingsFallback {
    QString section;  // its key, as "appSettingProps"
    QString reason;
    bool operator==(const SettingsFallback&) const = default;
};

// The whole of the user's settings: what is stored under "config", backed up
// and migrated.
struct Config {
    std::optional<qint64> currentProfileId;
    bool overrideDns = false;  // the patch's DNS replaces the profile's
    QList<HotKeyAction> hotKeyActions;
    AppSettingProps appSettingProps;
    std::optional<DAVProps> davProps;  // none until an account is bound
    NetworkProps networkProps;
    VpnProps vpnProps;
    ThemeProps themeProps = defaultThemeProps();
    ProxiesStyleProps proxiesStyleProps;
    WindowProps windowProps;
    PatchClashConfig patchClashConfig;
    QStringList excludeSSIDs;  // Wi-Fi networks on which the proxy is suspended

    static constexpr const char* kTypeName = "Config";
    // Fails as a whole on malformed content, except inside the application and
    // theme sections, which fall back to their defaults: each such fallback is
    // logged and added to `fallbacks`.
    static Config fromJson(const Json& j, std::vector<SettingsFallback>* fallbacks = nullptr);
    // None (or null) gives the default settings.
    static Config realFromJson(const std::optional<Json>& j, std::vector<SettingsFallback>* fallbacks = nullptr);
    // The WebDAV password is never written.
    Json toJson() const;
    QString toString() const;
    bool operator==(const Config&) const = default;
};

}  // namespace vantrel
