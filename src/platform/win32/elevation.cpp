#include "win32/elevation.h"

#include <windows.h>
#include <shellapi.h>

namespace vantrel::win32 {

std::intptr_t shellExecute(const std::wstring& verb, const std::wstring& file, const std::wstring& parameters) {
    const HINSTANCE result = ShellExecuteW(nullptr, verb.c_str(), file.c_str(), parameters.empty() ? nullptr : parameters.c_str(),
                                           nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<std::intptr_t>(result);
}

}  // namespace vantrel::win32
