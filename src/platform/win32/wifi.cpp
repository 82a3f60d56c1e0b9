/*
 * Reads the name of the connected Wi-Fi network through the WLAN API and turns its raw bytes into
 * text. currentWifi goes through the wireless interfaces until one yields a name, and ssidText
 * does the decoding. Failed calls are not raised; they leave the reading without a name.
 */
#include "win32/wifi.h"

#include <windows.h>
#include <wlanapi.h>

namespace vantrel::win32 {

std::wstring ssidText(const unsigned char* bytes, unsigned long length) {
    if (length == 0) return {};
    if (length > DOT11_SSID_MAX_LENGTH) length = DOT11_SSID_MAX_LENGTH;
    const auto* text = reinterpret_cast<const char*>(bytes);
    // UTF-8 is tried strictly, so invalid bytes give size 0 and the loop moves on to the system
    // code page. A lone byte 0xE9, for example, fails as UTF-8 and is then read by the second
    // pass.
    for (const UINT codePage : {UINT(CP_UTF8), UINT(CP_ACP)}) {
        const DWORD flags = codePage == CP_UTF8 ? MB_ERR_INVALID_CHARS : 0;
        const int size = MultiByteToWideChar(codePage, flags, text, int(length), nullptr, 0);
        if (size <= 0) continue;
        // The length is passed explicitly, so `size` counts no terminating null and fits the
        // string exactly.
        std::wstring result(size_t(size), L'\0');
        MultiByteToWideChar(codePage, flags, text, int(length), result.data(), size);
        return result;
    }
    return {};
}

WifiReading currentWifi() {
    HANDLE client = nullptr;
    DWORD version = 0;
    WifiReading reading;
    if (WlanOpenHandle(2, nullptr, &version, &client) != ERROR_SUCCESS) return reading;
    std::optional<std::wstring>& ssid = reading.ssid;
    WLAN_INTERFACE_INFO_LIST* interfaces = nullptr;
    if (WlanEnumInterfaces(client, nullptr, &interfaces) == ERROR_SUCCESS && interfaces) {
        for (DWORD i = 0; i < interfaces->dwNumberOfItems && !ssid; ++i) {
            const WLAN_INTERFACE_INFO& info = interfaces->InterfaceInfo[i];
            if (info.isState != wlan_interface_state_connected) continue;
            DWORD size = 0;
            WLAN_CONNECTION_ATTRIBUTES* connection = nullptr;
            const DWORD queried = WlanQueryInterface(client, &info.InterfaceGuid, wlan_intf_opcode_current_connection, nullptr,
                                                     &size, reinterpret_cast<void**>(&connection), nullptr);
            if (queried == ERROR_ACCESS_DENIED) reading.locationDenied = true;
            if (queried != ERROR_SUCCESS || !connection) continue;
            const DOT11_SSID& name = connection->wlanAssociationAttributes.dot11Ssid;
            // A name of length zero leaves `ssid` unset, and the loop tries the next interface.
            if (name.uSSIDLength > 0) ssid = ssidText(name.ucSSID, name.uSSIDLength);
            WlanFreeMemory(connection);
        }
        WlanFreeMemory(interfaces);
    }
    WlanCloseHandle(client, nullptr);
    // One interface may refuse while a later one gives its name; a name found outweighs the
    // refusal.
    if (ssid) reading.locationDenied = false;
    return reading;
}

}  // namespace vantrel::win32
