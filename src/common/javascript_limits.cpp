#include "common/javascript_limits.h"

#include <QProcess>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <memory>

#include "win32/error.h"
#include "win32/job.h"
#endif

namespace vantrel {

#ifdef Q_OS_UNIX

namespace {

// Lowers a limit, never above what the process may already have. Runs in the
// child between fork and exec: system calls only.
bool lower(int resource, rlim_t soft, rlim_t hard) {
    rlimit current{};
    if (getrlimit(resource, &current) != 0) return false;
    if (current.rlim_max != RLIM_INFINITY) {
        hard = hard < current.rlim_max ? hard : current.rlim_max;
        soft = soft < hard ? soft : hard;
    }
    const rlimit wanted{soft, hard};
    return setrlimit(resource, &wanted) == 0;
}

}  // namespace

void limitScriptProcess(QProcess& process, const ScriptProcessLimits& limits) {
    const auto cpu = rlim_t(limits.cpuTime.count());
    const auto addressSpace = rlim_t(limits.addressSpace);
    process.setChildProcessModifier([cpu, addressSpace] {
        // Past the soft CPU limit the host gets SIGXCPU, one second later SIGKILL.
        // A crashed host leaves no core file of its engine's memory behind.
        if (!lower(RLIMIT_CPU, cpu, cpu + 1) || !lower(RLIMIT_AS, addressSpace, addressSpace) || !lower(RLIMIT_CORE, 0, 0))
            _exit(126);
    });
}

#elif defined(Q_OS_WIN)

void limitScriptProcess(QProcess& process, const ScriptProcessLimits& limits) {
    std::shared_ptr<win32::Job> job;
    try {
        job = std::make_shared<win32::Job>(win32::JobLimits{
            limits.addressSpace, static_cast<unsigned long>(std::chrono::milliseconds(limits.cpuTime).count())});
    } catch (const win32::Win32Error&) {
    }
    // The connection keeps the job as long as the QProcess lives; closing it
    // then ends the host. The host reads its script before it does anything,
    // so it runs nothing unlimited between its start and the assignment. A
    // host the system would not hold to the limits is not let run at all.
    QObject::connect(&process, &QProcess::started, &process, [job, &process] {
        if (!job || !job->assignProcessId(static_cast<unsigned long>(process.processId()))) process.kill();
    });
}

#else

void limitScriptProcess(QProcess&, const ScriptProcessLimits&) {}

#endif

}  // namespace vantrel
