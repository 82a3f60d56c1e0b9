#include "win32/elevation.h"

#include <windows.h>
#include <shellapi.h>

#include "win32/command.h"

namespace vantrel::win32 {

std::intptr_t shellExecute(const std::wstring& verb, const std::wstring& file, const std::wstring& parameters) {
    // The shell looks in the app's and the current folder before the system's,
    // where anyone who can write there could plant a program of the same name.
    const std::wstring program = resolveProgram(file);
    const HINSTANCE result = ShellExecuteW(nullptr, verb.c_str(), program.c_str(), parameters.empty() ? nullptr : parameters.c_str(),
                                           nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<std::intptr_t>(result);
}

}  // namespace vantrel::win32
