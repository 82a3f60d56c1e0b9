/*
 * Queries, installs, starts and deletes Windows services through the service control manager. Each
 * public function opens the manager, then opens or creates the service with just the access right
 * its one call needs, and holds both in a ServiceHandle that closes them on return or throw.
 * Nothing is kept between calls, so the service is looked up by name again each time. Failures
 * become a Win32Error with the system's code, apart from a few codes that count as a normal
 * answer.
 */
#include "win32/service.h"

#include <windows.h>

#include "win32/error.h"

namespace vantrel::win32 {

namespace {

// Owns one handle and closes it in the destructor. It cannot be copied, because two owners would
// close the same handle twice. Null is allowed and stands for a failed open, which callers test
// through the bool operator.
class ServiceHandle {
public:
    explicit ServiceHandle(SC_HANDLE handle = nullptr) : m_handle(handle) {}
    ~ServiceHandle() {
        if (m_handle) CloseServiceHandle(m_handle);
    }
    ServiceHandle(const ServiceHandle&) = delete;
    ServiceHandle& operator=(const ServiceHandle&) = delete;
    SC_HANDLE get() const { return m_handle; }
    explicit operator bool() const { return m_handle != nullptr; }

private:
    SC_HANDLE m_handle;
};

SC_HANDLE openManager(DWORD access) {
    const SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, access);
    if (!manager) throw Win32Error("cannot open the service manager", GetLastError());
    return manager;
}

}  // namespace

ServiceState queryService(const std::wstring& name) {
    const ServiceHandle manager(openManager(SC_MANAGER_CONNECT));
    const ServiceHandle service(OpenServiceW(manager.get(), name.c_str(), SERVICE_QUERY_STATUS));
    if (!service) {
        const DWORD error = GetLastError();
        if (error == ERROR_SERVICE_DOES_NOT_EXIST) return ServiceState::notInstalled;
        throw Win32Error("cannot open the service " + toUtf8(name), error);
    }
    SERVICE_STATUS_PROCESS status{};
    DWORD needed = 0;
    // This information level fills a structure of fixed size, so one call with `status` as the
    // buffer is enough and `needed` is not read afterwards.
    if (!QueryServiceStatusEx(service.get(), SC_STATUS_PROCESS_INFO, reinterpret_cast<BYTE*>(&status), sizeof status, &needed))
        throw Win32Error("cannot query the service " + toUtf8(name), GetLastError());
    switch (status.dwCurrentState) {
    case SERVICE_STOPPED: return ServiceState::stopped;
    case SERVICE_START_PENDING: return ServiceState::startPending;
    case SERVICE_STOP_PENDING: return ServiceState::stopPending;
    case SERVICE_RUNNING: return ServiceState::running;
    // Paused services and those on the way into or out of a pause end up here.
    default: return ServiceState::other;
    }
}

void installService(const std::wstring& name, const std::wstring& displayName, const std::wstring& binaryPath, bool autoStart) {
    // A quote inside the path would end the quoting added below, and an empty path would leave a
    // command of two bare quotes.
    if (binaryPath.empty() || binaryPath.find(L'"') != std::wstring::npos)
        throw Win32Error("service path not usable", ERROR_INVALID_PARAMETER);
    const ServiceHandle manager(openManager(SC_MANAGER_CREATE_SERVICE));
    // Quoted, so a path with blanks cannot be read as a shorter program plus arguments.
    const std::wstring command = L"\"" + binaryPath + L"\"";
    const ServiceHandle service(CreateServiceW(manager.get(), name.c_str(), displayName.c_str(), SERVICE_QUERY_STATUS,
                                               SERVICE_WIN32_OWN_PROCESS, autoStart ? SERVICE_AUTO_START : SERVICE_DEMAND_START,
                                               SERVICE_ERROR_NORMAL, command.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr));
    if (!service) throw Win32Error("cannot create the service " + toUtf8(name), GetLastError());
}

void startService(const std::wstring& name) {
    const ServiceHandle manager(openManager(SC_MANAGER_CONNECT));
    const ServiceHandle service(OpenServiceW(manager.get(), name.c_str(), SERVICE_START));
    if (!service) throw Win32Error("cannot open the service " + toUtf8(name), GetLastError());
    // A successful return means the start was accepted, not that the service runs yet;
    // queryService can still report startPending.
    if (StartServiceW(service.get(), 0, nullptr)) return;
    const DWORD error = GetLastError();
    if (error != ERROR_SERVICE_ALREADY_RUNNING) throw Win32Error("cannot start the service " + toUtf8(name), error);
}

bool deleteService(const std::wstring& name) {
    const ServiceHandle manager(openManager(SC_MANAGER_CONNECT));
    const ServiceHandle service(OpenServiceW(manager.get(), name.c_str(), DELETE));
    if (!service) {
        const DWORD error = GetLastError();
        if (error == ERROR_SERVICE_DOES_NOT_EXIST) return false;
        throw Win32Error("cannot open the service " + toUtf8(name), error);
    }
    if (!DeleteService(service.get())) {
        const DWORD error = GetLastError();
        // An earlier deletion is still waiting for open handles to close, so the goal is already
        // reached.
        if (error == ERROR_SERVICE_MARKED_FOR_DELETE) return true;
        throw Win32Error("cannot delete the service " + toUtf8(name), error);
    }
    return true;
}

}  // namespace vantrel::win32
