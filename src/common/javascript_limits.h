#pragma once

#include <chrono>
#include <cstddef>

class QProcess;

namespace vantrel {

// What the operating system allows one script host, whatever its engine does.
struct ScriptProcessLimits {
    std::chrono::seconds cpuTime{0};  // then the process is stopped
    std::size_t addressSpace = 0;     // bytes; allocations beyond fail
};

// Holds the process that `process` is about to start to `limits`. Linux: the
// child sets RLIMIT_CPU, RLIMIT_AS and no core file before it runs the host.
// Windows: the host goes into a job with a process memory and CPU time limit
// that ends it when the QProcess goes (a host that cannot be put in one is
// ended). Call before start().
void limitScriptProcess(QProcess& process, const ScriptProcessLimits& limits);

}  // namespace vantrel
