/*
 * Reads, writes and deletes values and keys below HKEY_CURRENT_USER. Each function works on its
 * own: it opens or creates the key with just the rights it needs, makes its calls and lets Key
 * close the handle, also when it throws. Status codes are sorted in one way throughout, with
 * isMissing() picking out those that become an answer and the rest raised with a text from
 * describe(). Stored types are reduced to text, number or bytes on reading, so writing a value
 * back may store it under another registry type.
 */
#include "win32/registry.h"

#include <windows.h>

#include "win32/error.h"

namespace vantrel::win32 {

namespace {

class Key {
public:
    Key() = default;
    ~Key() {
        if (m_key) RegCloseKey(m_key);
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    // For one open or create call per object: a second would overwrite the first handle, which
    // would then never be closed.
    HKEY* out() { return &m_key; }
    HKEY get() const { return m_key; }

private:
    HKEY m_key = nullptr;
};

bool isMissing(LSTATUS status) { return status == ERROR_FILE_NOT_FOUND || status == ERROR_PATH_NOT_FOUND; }

// For example, "cannot read", the key Software\App and the name Theme give "cannot read
// HKCU\Software\App Theme". The default value has an empty name, so only its key is shown.
std::string describe(const char* what, const std::wstring& key, const std::wstring& name = {}) {
    std::string text = std::string(what) + " HKCU\\" + toUtf8(key);
    if (!name.empty()) text += " " + toUtf8(name);
    return text;
}

}  // namespace

std::optional<RegistryValue> readUserValue(const std::wstring& key, const std::wstring& name) {
    Key handle;
    LSTATUS status = RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_QUERY_VALUE, handle.out());
    if (isMissing(status)) return std::nullopt;
    if (status != ERROR_SUCCESS) throw Win32Error(describe("cannot open", key), DWORD(status));

    // The value may change between the size query and the read: retry on growth.
    std::vector<std::uint8_t> data;
    DWORD type = 0;
    // Only ERROR_MORE_DATA leads to another turn, which asks for the size afresh. The value may
    // also vanish between the two calls, so both check for that.
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD size = 0;
        status = RegQueryValueExW(handle.get(), name.c_str(), nullptr, &type, nullptr, &size);
        if (isMissing(status)) return std::nullopt;
        if (status != ERROR_SUCCESS) throw Win32Error(describe("cannot read", key, name), DWORD(status));
        data.resize(size);
        status = RegQueryValueExW(handle.get(), name.c_str(), nullptr, &type, data.data(), &size);
        if (status == ERROR_MORE_DATA) continue;
        if (isMissing(status)) return std::nullopt;
        if (status != ERROR_SUCCESS) throw Win32Error(describe("cannot read", key, name), DWORD(status));
        // The value may have shrunk since the size query, so the buffer is cut to what was
        // actually read.
        data.resize(size);
        break;
    }
    // Reached with an error only when the value outgrew its buffer on all four attempts.
    if (status != ERROR_SUCCESS) throw Win32Error(describe("cannot read", key, name), DWORD(status));

    switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ: {
        // Stored texts need not end with a terminator, and may carry several.
        std::wstring text(data.size() / sizeof(wchar_t), L'\0');
        // A stray last byte is dropped: 7 bytes give 3 characters of 2 bytes each. An empty text
        // skips the copy because its source may be a null pointer.
        if (!text.empty()) memcpy(text.data(), data.data(), text.size() * sizeof(wchar_t));
        while (!text.empty() && text.back() == L'\0') text.pop_back();
        return RegistryValue::ofText(std::move(text));
    }
    case REG_DWORD:
        // A value marked REG_DWORD can be stored with any length. Unless it has exactly 4 bytes,
        // it is handed back as raw bytes.
        if (data.size() == sizeof(DWORD)) {
            DWORD number = 0;
            memcpy(&number, data.data(), sizeof number);
            return RegistryValue::ofNumber(number);
        }
        return RegistryValue::ofBytes(std::move(data));
    default:
        return RegistryValue::ofBytes(std::move(data));
    }
}

// False means the key is not there. A key that exists but may not be opened raises an error
// instead.
bool userKeyExists(const std::wstring& key) {
    Key handle;
    const LSTATUS status = RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_QUERY_VALUE, handle.out());
    if (isMissing(status)) return false;
    if (status != ERROR_SUCCESS) throw Win32Error(describe("cannot open", key), DWORD(status));
    return true;
}

void writeUserValue(const std::wstring& key, const std::wstring& name, const RegistryValue& value) {
    Key handle;
    LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE,
                                     nullptr, handle.out(), nullptr);
    if (status != ERROR_SUCCESS) throw Win32Error(describe("cannot create", key), DWORD(status));
    switch (value.type) {
    case RegistryValue::Type::text:
        // The size is in bytes and includes the terminator: "ab" is stored as (2 + 1) * 2 = 6
        // bytes.
        status = RegSetValueExW(handle.get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.text.c_str()),
                                DWORD((value.text.size() + 1) * sizeof(wchar_t)));
        break;
    case RegistryValue::Type::number: {
        const DWORD number = value.number;
        status = RegSetValueExW(handle.get(), name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                                sizeof number);
        break;
    }
    case RegistryValue::Type::bytes:
        status = RegSetValueExW(handle.get(), name.c_str(), 0, REG_BINARY, value.bytes.data(), DWORD(value.bytes.size()));
        break;
    }
    // One check serves the three cases above, each of which leaves its result in status.
    if (status != ERROR_SUCCESS) throw Win32Error(describe("cannot write", key, name), DWORD(status));
}

// A missing key and a missing value both give false, so deleting twice is no error.
bool deleteUserValue(const std::wstring& key, const std::wstring& name) {
    Key handle;
    LSTATUS status = RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_SET_VALUE, handle.out());
    if (isMissing(status)) return false;
    if (status != ERROR_SUCCESS) throw Win32Error(describe("cannot open", key), DWORD(status));
    status = RegDeleteValueW(handle.get(), name.c_str());
    if (isMissing(status)) return false;
    if (status != ERROR_SUCCESS) throw Win32Error(describe("cannot delete", key, name), DWORD(status));
    return true;
}

bool deleteUserKeyTree(const std::wstring& key) {
    // An empty path would name HKEY_CURRENT_USER itself, not a key below it.
    if (key.empty()) throw Win32Error("refusing to delete the whole user hive", ERROR_INVALID_PARAMETER);
    const LSTATUS status = RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
    if (isMissing(status)) return false;
    if (status != ERROR_SUCCESS) throw Win32Error(describe("cannot delete", key), DWORD(status));
    // RegDeleteTreeW empties the key; the key itself goes with RegDeleteKeyW.
    const LSTATUS gone = RegDeleteKeyW(HKEY_CURRENT_USER, key.c_str());
    // A key that is already gone at this point counts as deleted, since that is the wanted end.
    if (gone != ERROR_SUCCESS && !isMissing(gone)) throw Win32Error(describe("cannot delete", key), DWORD(gone));
    return true;
}

}  // namespace vantrel::win32
