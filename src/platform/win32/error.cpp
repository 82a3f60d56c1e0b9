/*
 * Converts text between UTF-16 and UTF-8 and turns Windows error codes into readable messages. The
 * exception's text is put together once, when it is raised: systemMessage asks the system for the
 * wording, toUtf8 encodes it, and the code's number is appended.
 */
#include "win32/error.h"

#include <windows.h>

namespace vantrel::win32 {

std::string toUtf8(std::wstring_view text) {
    if (text.empty()) return {};
    // The first call only measures, the second fills. The length is passed in, so no terminator is
    // needed or counted: one "é" gives a size of 2.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string result(size_t(size > 0 ? size : 0), '\0');
    if (size > 0) WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), result.data(), size, nullptr, nullptr);
    return result;
}

std::wstring fromUtf8(std::string_view text) {
    if (text.empty()) return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring result(size_t(size > 0 ? size : 0), L'\0');
    if (size > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), result.data(), size);
    return result;
}

std::string systemMessage(unsigned long code) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
        reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    // The system allocated the buffer, so the text is copied out before LocalFree. A code it has
    // no text for leaves length 0 and ends as "error 12345".
    std::wstring text = length ? std::wstring(buffer, length) : std::wstring();
    if (buffer) LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) text.pop_back();
    return text.empty() ? "error " + std::to_string(code) : toUtf8(text);
}

Win32Error::Win32Error(std::string_view what, unsigned long code)
    : std::runtime_error(std::string(what) + ": " + systemMessage(code) + " (" + std::to_string(code) + ")"), m_code(code) {}

}  // namespace vantrel::win32
