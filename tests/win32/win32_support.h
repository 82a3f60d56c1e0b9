#pragma once

#include <string>
#include <vector>

namespace vantrel::win32::test {

// This test executable's full path: tests start it again as a second process.
std::wstring selfPath();
// The mode argument of a child run and what it does; 0 when argv asks for none.
int runChildMode(int argc, wchar_t** argv, bool* handled);
// True under wine, where some Windows behaviour is only partly there.
bool underWine();
// A name unique to this run (process id and a counter), for keys and pipes.
std::wstring uniqueName(const std::wstring& prefix);
std::vector<std::wstring> lines(const std::string& text);

}  // namespace vantrel::win32::test
