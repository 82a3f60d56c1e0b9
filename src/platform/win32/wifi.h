#pragma once

#include <optional>
#include <string>

namespace vantrel::win32 {

// The name of the Wi-Fi network the computer is connected to now (the first
// connected wireless interface), or none when there is none or the WLAN
// service does not run.
std::optional<std::wstring> currentWifiSsid();

// A network name as the system hands it out: up to 32 bytes, usually UTF-8;
// bytes that are not UTF-8 are read in the system's code page.
std::wstring ssidText(const unsigned char* bytes, unsigned long length);

}  // namespace vantrel::win32
