#pragma once

#include <memory>
#include <string>

namespace vantrel::win32 {

// A downloaded installer held open without write or delete sharing: while
// this lives, nobody can change, rename or remove the file, so what was
// checked is what starts.
class HeldFile {
public:
    // None (and the system's reason in `error`) when it cannot be opened so.
    static std::unique_ptr<HeldFile> open(const std::wstring& path, std::string* error);
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    const std::wstring& path() const { return m_path; }
    void* handle() const { return m_handle; }

private:
    HeldFile(std::wstring path, void* handle) : m_path(std::move(path)), m_handle(handle) {}
    std::wstring m_path;
    void* m_handle;
};

struct SignatureCheck {
    bool trusted = false;
    std::string reason;     // why not, for the log
    std::wstring publisher; // the signer's name, when there is a valid signature
};

// The file's Authenticode signature checked by the system (valid, chaining to
// the trust store, revocation checked, no interface shown), and its signer's
// name compared with `expectedPublisher` exactly.
SignatureCheck verifyPublisher(const HeldFile& file, const std::wstring& expectedPublisher);

// Starts the held file as a process of its own, without arguments and without
// a command shell; one that asks for administrator rights goes through the
// shell's elevation prompt. False (and the reason) when it did not start.
bool launchHeld(const HeldFile& file, std::string* error);

}  // namespace vantrel::win32
