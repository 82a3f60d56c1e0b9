#pragma once

#include <cstdint>
#include <string>

namespace vantrel::win32 {

// Starts `file` with `parameters` through the shell's execute function with
// the given verb ("runas": with administrator rights after the user agrees),
// no owner window, no working folder and a normal window. A bare system
// program name ("cmd.exe") is taken from the system folder (resolveProgram).
// Gives the shell's result code: above 32 when the start was accepted. Does
// not wait.
std::intptr_t shellExecute(const std::wstring& verb, const std::wstring& file, const std::wstring& parameters);

}  // namespace vantrel::win32
