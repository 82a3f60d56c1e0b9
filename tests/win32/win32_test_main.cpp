/*
 * Acts as a child process when the command line names a child mode, returning that mode's exit
 * code; otherwise runs the GoogleTest suite.
 */
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include "win32_support.h"

int main(int argc, char** argv) {
    int wideCount = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &wideCount);
    bool handled = false;
    const int childResult = vantrel::win32::test::runChildMode(wideCount, wide, &handled);
    LocalFree(wide);
    if (handled) return childResult;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
