#pragma once

#include <optional>
#include <string>

namespace vantrel::win32 {

// The Wi-Fi network the computer is connected to now (the first connected
// wireless interface): its name, or none when there is none or the WLAN
// service does not run. Since Windows 11 24H2 the name is given only to apps
// the user let use the location: without that the system refuses it, which
// `locationDenied` tells apart from not being on Wi-Fi.
struct WifiReading {
    std::optional<std::wstring> ssid;
    bool locationDenied = false;
};
WifiReading currentWifi();

// A network name as the system hands it out: up to 32 bytes, usually UTF-8;
// bytes that are not UTF-8 are read in the system's code page.
std::wstring ssidText(const unsigned char* bytes, unsigned long length);

}  // namespace vantrel::win32
