#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::win32 {

// One argument quoted so that CommandLineToArgvW (and the C runtime) gives it
// back unchanged: wrapped in double quotes when it is empty or holds a blank,
// tab, line break or quote; quotes are escaped and backslashes doubled only
// where they precede a quote.
std::wstring quoteArgument(std::wstring_view argument);

// The command line for CreateProcessW: the program (quoted when it has a
// blank; it may not hold a quote) followed by each quoted argument.
std::wstring buildCommandLine(std::wstring_view program, const std::vector<std::wstring>& arguments);

// A bare system command name ("sc", "reg", "route" …) becomes the full path of
// that program in the system folder, so a file of that name in the current or
// the app's folder is never started in its place. Anything else is unchanged.
std::wstring resolveProgram(const std::wstring& program);

// What a console program printed, read in the OEM code page it prints in
// when its output is a pipe.
std::wstring decodeConsoleOutput(const std::string& bytes);

struct CommandResult {
    unsigned long exitCode = 0;
    std::string standardOutput;  // the bytes the program printed, in its code page
    std::string standardError;
    bool timedOut = false;       // ended by us after the time limit
};

// How a command's processes are held: in a job that ends all of them, or,
// where the system refuses a job, by the child alone (then output that a
// process it left behind still holds is given up shortly after it ended).
// Tests ask for the second to see the fall-back.
enum class Confinement { job, childOnly };

// Starts the program directly (never through cmd.exe: batch files are refused,
// since Windows would hand them to the shell) with the arguments, no window,
// stdin empty, and collects its output. When it outlasts `timeoutMs` it is
// ended together with every process it started. Raises a Win32Error when it
// cannot be started.
CommandResult runCommand(const std::wstring& program, const std::vector<std::wstring>& arguments,
                         std::optional<unsigned long> timeoutMs = std::nullopt,
                         Confinement confinement = Confinement::job);

}  // namespace vantrel::win32
