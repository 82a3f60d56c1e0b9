/*
 * Checks that registry values under the current user's hive survive writing, reading and deleting,
 * first with plain values and then with the entries for the proxy, start at login and link
 * handling. Each value goes through the program's own write and read functions, and selected ones
 * are also looked up with the reg tool, so that a mistake shared by writer and reader would still
 * show. Apart from the proxy test, keys or entry names are unique per run, which keeps runs from
 * meeting each other's leftovers.
 */
#include <gtest/gtest.h>

#include "win32/command.h"
#include "win32/error.h"
#include "win32/internet_settings.h"
#include "win32/registry.h"
#include "win32_support.h"

namespace vantrel::win32 {
namespace {

using test::uniqueName;

// What Windows' own "reg query" prints for a value, so the entries are
// checked by a reader other than ours.
std::string regQuery(const std::wstring& key, const std::wstring& name) {
    // An empty name selects the key's default value, which reg asks for with /ve instead of /v. A
    // failed query gives an empty string, so callers can test for absence with empty().
    std::vector<std::wstring> arguments = {L"query", L"HKCU\\" + key};
    if (name.empty()) arguments.push_back(L"/ve");
    else arguments.insert(arguments.end(), {L"/v", name});
    const CommandResult result = runCommand(L"reg", arguments, 30000);
    return result.exitCode == 0 ? result.standardOutput : std::string();
}

TEST(Registry, ValuesOfEachTypeAreWrittenReadBackAndDeleted) {
    // Two new levels, so that the first write has to create the parent as well, and the later tree
    // deletion has a nested key to remove.
    const std::wstring key = L"Software\\" + uniqueName(L"VantrelTest") + L"\\Deeper";
    // The cases sit at the edges of each type: 0xFFFFFFFF is the largest 32-bit number, and
    // U+1F600 needs two UTF-16 units, so a length counted in characters would cut it short.
    const std::vector<std::pair<std::wstring, RegistryValue>> cases = {
        {L"", RegistryValue::ofText(L"\"C:\\Program Files\\Vantrel\\Vantrel.exe\" \"%1\"")},
        {L"Empty", RegistryValue::ofText(L"")},
        {L"Unicode", RegistryValue::ofText(L"\u00e9\u4e2d\U0001F600")},
        {L"Number", RegistryValue::ofNumber(0xFFFFFFFFu)},
        {L"Bytes", RegistryValue::ofBytes({2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {L"NoBytes", RegistryValue::ofBytes({})},
    };
    EXPECT_FALSE(userKeyExists(key));
    for (const auto& [name, value] : cases) writeUserValue(key, name, value);
    EXPECT_TRUE(userKeyExists(key));
    for (const auto& [name, value] : cases) {
        SCOPED_TRACE(toUtf8(name));
        const auto read = readUserValue(key, name);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, value);
    }
    // Replacing a value changes its type too.
    writeUserValue(key, L"Number", RegistryValue::ofText(L"now text"));
    EXPECT_EQ(readUserValue(key, L"Number"), RegistryValue::ofText(L"now text"));

    EXPECT_TRUE(deleteUserValue(key, L"Bytes"));
    // The result says whether there was something to delete, so a repeat gives false instead of
    // throwing.
    EXPECT_FALSE(deleteUserValue(key, L"Bytes"));
    EXPECT_FALSE(readUserValue(key, L"Bytes").has_value());
    // Cuts off "\Deeper", leaving the unique parent; deleting that must take the nested key along.
    const std::wstring top = key.substr(0, key.rfind(L'\\'));
    EXPECT_TRUE(deleteUserKeyTree(top));
    EXPECT_FALSE(userKeyExists(key));
    EXPECT_FALSE(deleteUserKeyTree(top));
}

TEST(Registry, MissingKeysAndValuesAreAnswersNotErrors) {
    const std::wstring key = L"Software\\" + uniqueName(L"VantrelMissing");
    EXPECT_FALSE(readUserValue(key, L"x").has_value());
    EXPECT_FALSE(deleteUserValue(key, L"x"));
    EXPECT_FALSE(userKeyExists(key));
    // An empty path would mean the root of the user's hive rather than a missing key, so this has
    // to throw and not just answer false.
    EXPECT_THROW(deleteUserKeyTree(L""), Win32Error);
}

TEST(Registry, ProxyValuesAreWrittenReadBackAndCleared) {
    const std::wstring key = internetSettingsKey();
    writeInternetSettings({
        {L"ProxyEnable", RegistryValue::ofNumber(1)},
        {L"ProxyServer", RegistryValue::ofText(L"127.0.0.1:27890")},
        {L"ProxyOverride", RegistryValue::ofText(L"localhost;127.*;<local>")},
    });
    EXPECT_EQ(readUserValue(key, L"ProxyEnable"), RegistryValue::ofNumber(1));
    EXPECT_EQ(readUserValue(key, L"ProxyServer"), RegistryValue::ofText(L"127.0.0.1:27890"));
    EXPECT_EQ(readUserValue(key, L"ProxyOverride"), RegistryValue::ofText(L"localhost;127.*;<local>"));
    // What the system-proxy probe reads back through "reg".
    EXPECT_NE(regQuery(key, L"ProxyEnable").find("0x1"), std::string::npos);
    EXPECT_NE(regQuery(key, L"ProxyServer").find("127.0.0.1:27890"), std::string::npos);

    writeInternetSettings({{L"ProxyEnable", RegistryValue::ofNumber(0)}});
    EXPECT_EQ(readUserValue(key, L"ProxyEnable"), RegistryValue::ofNumber(0));
    // One query serves both checks: the new 0x0 must be there and the earlier 0x1 gone.
    const std::string off = regQuery(key, L"ProxyEnable");
    EXPECT_NE(off.find("0x0"), std::string::npos) << off;
    EXPECT_EQ(off.find("0x1"), std::string::npos) << off;
    for (const wchar_t* name : {L"ProxyEnable", L"ProxyServer", L"ProxyOverride"}) deleteUserValue(key, name);
}

TEST(Registry, StartAtLoginEntryIsWrittenAndRemoved) {
    const std::wstring run = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
    const std::wstring approved = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";
    const std::wstring entry = uniqueName(L"Vantrel test ");
    const std::wstring command = L"\"C:\\Program Files\\Vantrel\\Vantrel.exe\"";
    // Twelve bytes with 2 in front, the same shape as the "Bytes" case in the first test.
    std::vector<std::uint8_t> on(12, 0);
    on[0] = 2;
    // Both keys use the same value name, but they are separate values: removing the first leaves
    // the second, so each needs its own delete.
    writeUserValue(run, entry, RegistryValue::ofText(command));
    writeUserValue(approved, entry, RegistryValue::ofBytes(on));
    EXPECT_EQ(readUserValue(run, entry), RegistryValue::ofText(command));
    EXPECT_EQ(readUserValue(approved, entry), RegistryValue::ofBytes(on));
    EXPECT_NE(regQuery(run, entry).find("Vantrel.exe"), std::string::npos);

    EXPECT_TRUE(deleteUserValue(run, entry));
    EXPECT_TRUE(deleteUserValue(approved, entry));
    EXPECT_FALSE(readUserValue(run, entry).has_value());
    EXPECT_FALSE(readUserValue(approved, entry).has_value());
    // reg exits with an error for a missing value, which regQuery turns into an empty string.
    EXPECT_TRUE(regQuery(run, entry).empty());
}

TEST(Registry, LinkHandlerEntriesAreWrittenAndRemoved) {
    const std::wstring scheme = uniqueName(L"vantreltest");
    const std::wstring key = L"Software\\Classes\\" + scheme;
    const std::wstring command = L"\"C:\\Program Files\\Vantrel\\Vantrel.exe\" \"%1\"";
    // Windows treats a class key as a link scheme when it carries a value of this name.
    writeUserValue(key, L"URL Protocol", RegistryValue::ofText(L""));
    // The command is the default value of a key three levels further down, created by the write
    // itself. Windows puts the link in place of %1, and the quotes keep it one argument.
    writeUserValue(key + L"\\shell\\open\\command", L"", RegistryValue::ofText(command));
    EXPECT_EQ(readUserValue(key, L"URL Protocol"), RegistryValue::ofText(L""));
    EXPECT_EQ(readUserValue(key + L"\\shell\\open\\command", L""), RegistryValue::ofText(command));
    EXPECT_NE(regQuery(key + L"\\shell\\open\\command", L"").find("\"%1\""), std::string::npos);

    // Deleting the scheme's key has to remove the command key beneath it too, which the last check
    // confirms.
    EXPECT_TRUE(deleteUserKeyTree(key));
    EXPECT_FALSE(userKeyExists(key));
    EXPECT_FALSE(userKeyExists(key + L"\\shell\\open\\command"));
}

}  // namespace
}  // namespace vantrel::win32
