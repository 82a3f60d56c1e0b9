#pragma once

#include <cstddef>
#include <optional>

namespace vantrel::win32 {

// What the system holds each process of a job to.
struct JobLimits {
    std::optional<std::size_t> processMemoryBytes;  // committed memory of one process
    std::optional<unsigned long> processTimeMs;     // user-mode CPU time of one process
};

// A job object whose processes (and all they start) end when it is closed.
// Raises a Win32Error when the system refuses the job or its limits.
class Job {
public:
    explicit Job(const JobLimits& limits = {});
    ~Job();
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;

    // Puts the process (a handle with PROCESS_SET_QUOTA and PROCESS_TERMINATE)
    // in the job; false when the system refuses.
    bool assign(void* process);
    // The same for a process known by its id.
    bool assignProcessId(unsigned long processId);
    // Ends every process in the job now.
    void terminate();

private:
    void* m_handle = nullptr;
};

}  // namespace vantrel::win32
