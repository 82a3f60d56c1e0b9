#pragma once

#include <string>
#include <utility>
#include <vector>

#include "win32/registry.h"

namespace vantrel::win32 {

// The current user's Internet Settings key (below HKEY_CURRENT_USER), which
// holds "ProxyEnable", "ProxyServer" and "ProxyOverride".
inline const wchar_t* internetSettingsKey() { return L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings"; }

// Writes the values, then tells the system they changed so running programs
// re-read them. Raises a Win32Error when a value cannot be written; a failed
// notice is not an error (the values are in place; programs read them at
// their next start).
void writeInternetSettings(const std::vector<std::pair<std::wstring, RegistryValue>>& changes);

// Tells the system the proxy settings changed; false when it would not listen.
bool notifyInternetSettingsChanged();

}  // namespace vantrel::win32
