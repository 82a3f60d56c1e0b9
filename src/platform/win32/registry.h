#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantrel::win32 {

// One registry value: REG_SZ (or REG_EXPAND_SZ, read unexpanded) as text,
// REG_DWORD as number, everything else as bytes.
struct RegistryValue {
    enum class Type { text, number, bytes };
    Type type = Type::text;
    std::wstring text;
    std::uint32_t number = 0;
    std::vector<std::uint8_t> bytes;

    static RegistryValue ofText(std::wstring text) { return {Type::text, std::move(text), 0, {}}; }
    static RegistryValue ofNumber(std::uint32_t number) { return {Type::number, {}, number, {}}; }
    static RegistryValue ofBytes(std::vector<std::uint8_t> bytes) { return {Type::bytes, {}, 0, std::move(bytes)}; }
    bool operator==(const RegistryValue&) const = default;
};

// The current user's hive (HKEY_CURRENT_USER). Keys are paths below it with
// backslashes; the empty name is the key's default value. A missing key or
// value is an answer (none, false); any other failure raises a Win32Error.
std::optional<RegistryValue> readUserValue(const std::wstring& key, const std::wstring& name);
bool userKeyExists(const std::wstring& key);
// Creates the key (and its parents) when missing, then sets the value.
void writeUserValue(const std::wstring& key, const std::wstring& name, const RegistryValue& value);
// True when there was a value to delete.
bool deleteUserValue(const std::wstring& key, const std::wstring& name);
// Deletes the key with everything below it; true when it existed.
bool deleteUserKeyTree(const std::wstring& key);

}  // namespace vantrel::win32
