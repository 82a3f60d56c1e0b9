#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace vantrel::win32 {

// A failed Windows API call: what was attempted and the system's error code,
// with the system's own text for it.
class Win32Error : public std::runtime_error {
public:
    Win32Error(std::string_view what, unsigned long code);
    unsigned long code() const noexcept { return m_code; }

private:
    unsigned long m_code;
};

// UTF-8 <-> UTF-16 for messages and the few byte texts the system hands out.
std::string toUtf8(std::wstring_view text);
std::wstring fromUtf8(std::string_view text);

// The system's text for an error code, in UTF-8, without the trailing line break.
std::string systemMessage(unsigned long code);

}  // namespace vantrel::win32
