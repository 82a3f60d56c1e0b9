/*
 * Sets up a Windows job object with its limits and puts processes into it, by handle or by id. The
 * constructor either leaves a fully configured job or throws, so the other methods can rely on the
 * handle until the destructor closes it.
 */
#include "win32/job.h"

#include <windows.h>

#include "win32/error.h"

namespace vantrel::win32 {

Job::Job(const JobLimits& limits) {
    m_handle = CreateJobObjectW(nullptr, nullptr);
    if (!m_handle) throw Win32Error("cannot create a job", GetLastError());
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION information{};
    information.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (limits.processMemoryBytes) {
        information.BasicLimitInformation.LimitFlags |= JOB_OBJECT_LIMIT_PROCESS_MEMORY;
        information.ProcessMemoryLimit = *limits.processMemoryBytes;
    }
    if (limits.processTimeMs) {
        // The value is widened before it is multiplied: 500000 ms gives 5,000,000,000 units, more
        // than 32 bits hold.
        information.BasicLimitInformation.LimitFlags |= JOB_OBJECT_LIMIT_PROCESS_TIME;
        // In units of 100 ns.
        information.BasicLimitInformation.PerProcessUserTimeLimit.QuadPart = LONGLONG(*limits.processTimeMs) * 10000;
    }
    if (!SetInformationJobObject(m_handle, JobObjectExtendedLimitInformation, &information, sizeof information)) {
        // The error is read before CloseHandle can overwrite it. The handle is closed by hand
        // because no destructor runs when a constructor throws.
        const DWORD error = GetLastError();
        CloseHandle(m_handle);
        throw Win32Error("cannot set the job's limits", error);
    }
}

Job::~Job() { CloseHandle(m_handle); }

bool Job::assign(void* process) { return AssignProcessToJobObject(m_handle, process) != FALSE; }

bool Job::assignProcessId(unsigned long processId) {
    const HANDLE process = OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE, processId);
    if (!process) return false;
    const bool assigned = assign(process);
    CloseHandle(process);
    return assigned;
}

void Job::terminate() { TerminateJobObject(m_handle, 1); }

}  // namespace vantrel::win32
