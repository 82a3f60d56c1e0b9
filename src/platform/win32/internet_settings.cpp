#include "win32/internet_settings.h"

#include <windows.h>
#include <wininet.h>

namespace vantrel::win32 {

void writeInternetSettings(const std::vector<std::pair<std::wstring, RegistryValue>>& changes) {
    for (const auto& [name, value] : changes) writeUserValue(internetSettingsKey(), name, value);
    notifyInternetSettingsChanged();
}

bool notifyInternetSettingsChanged() {
    // The documented pair: "settings changed" makes the next connection read
    // the registry again, "refresh" makes running browsers apply it now.
    const bool changed = InternetSetOptionW(nullptr, INTERNET_OPTION_SETTINGS_CHANGED, nullptr, 0);
    const bool refreshed = InternetSetOptionW(nullptr, INTERNET_OPTION_REFRESH, nullptr, 0);
    return changed && refreshed;
}

}  // namespace vantrel::win32
