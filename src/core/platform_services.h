#pragma once

#include "platform/system_ops.h"
#include "platform/windows_ops.h"

namespace vantrel {

// The process-wide services around the helper service, made on first use
// from the platform's commands and elevation; the service's ping goes to the
// port and pins the core digest of the core link.
Windows& windowsOps();
// The platform's commands (on Linux, the Windows ones answered in their text forms).
CommandRunner& platformCommands();
System& systemOps();

}  // namespace vantrel
