#pragma once

#include <string>

namespace vantrel::win32 {

// A service as the service manager reports it.
enum class ServiceState { notInstalled, stopped, startPending, stopPending, running, other };

// Raises a Win32Error when the service manager cannot be asked.
ServiceState queryService(const std::wstring& name);
// Creates a service of its own process that starts with the system (or on
// demand), running `binaryPath` (quoted here) as LocalSystem. Needs
// administrator rights; raises a Win32Error otherwise or when it exists.
void installService(const std::wstring& name, const std::wstring& displayName, const std::wstring& binaryPath, bool autoStart);
// Asks the manager to start it; returns when it runs or is starting now.
// Otherwise raises a Win32Error with the system's reason (access denied, not
// installed, disabled …), so the caller can tell the user what happened.
void startService(const std::wstring& name);
// Marks it for deletion; false when it was not installed.
bool deleteService(const std::wstring& name);

}  // namespace vantrel::win32
