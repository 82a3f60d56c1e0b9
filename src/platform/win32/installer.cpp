/*
 * Holds an installer file open, checks who signed it and starts it. The same HeldFile has to live
 * from before verifyPublisher until launchHeld has returned, since its open handle is what keeps
 * the file unchanged between the two. launchHeld does not look at the signature: the caller goes
 * on to it only after seeing `trusted` set.
 */
#include "win32/installer.h"

#include <windows.h>
#include <shellapi.h>
#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include "win32/error.h"

namespace vantrel::win32 {

namespace {
// ERROR_ELEVATION_REQUIRED, which not every SDK's headers name.
constexpr DWORD kElevationRequired = 740;
}  // namespace

std::unique_ptr<HeldFile> HeldFile::open(const std::wstring& path, std::string* error) {
    // Read sharing only: the check reads it and the system maps it to start it.
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Opening also fails while another program has the file open for writing, for instance a
    // download not yet closed.
    if (handle == INVALID_HANDLE_VALUE) {
        if (error) *error = systemMessage(GetLastError());
        return nullptr;
    }
    return std::unique_ptr<HeldFile>(new HeldFile(path, handle));
}

HeldFile::~HeldFile() { CloseHandle(static_cast<HANDLE>(m_handle)); }

SignatureCheck verifyPublisher(const HeldFile& file, const std::wstring& expectedPublisher) {
    SignatureCheck check;
    WINTRUST_FILE_INFO fileInfo{};
    fileInfo.cbStruct = sizeof fileInfo;
    fileInfo.pcwszFilePath = file.path().c_str();
    // With the handle given, the check reads the file already held instead of opening the path
    // again.
    fileInfo.hFile = static_cast<HANDLE>(file.handle());

    WINTRUST_DATA trust{};
    trust.cbStruct = sizeof trust;
    trust.dwUIChoice = WTD_UI_NONE;
    trust.fdwRevocationChecks = WTD_REVOKE_WHOLECHAIN;
    trust.dwUnionChoice = WTD_CHOICE_FILE;
    trust.pFile = &fileInfo;
    // Verifying leaves its state allocated in hWVTStateData, where the signer is looked up below,
    // until the closing call.
    trust.dwStateAction = WTD_STATEACTION_VERIFY;
    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    const LONG status = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &trust);

    if (status != ERROR_SUCCESS) {
        check.reason = "signature not trusted: " + systemMessage(DWORD(status));
    } else {
        CRYPT_PROVIDER_DATA* provider = WTHelperProvDataFromStateData(trust.hWVTStateData);
        CRYPT_PROVIDER_SGNR* signer = provider ? WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0) : nullptr;
        // The chain starts with the signer's own certificate at index 0; the issuers follow.
        const CERT_CONTEXT* certificate =
            signer && signer->csCertChain > 0 && signer->pasCertChain ? signer->pasCertChain[0].pCert : nullptr;
        if (!certificate) {
            check.reason = "no signer certificate";
        } else {
            wchar_t name[512] = {};
            CertGetNameStringW(certificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name, 512);
            check.publisher = name;
            // An exact comparison, case and punctuation included: "Example Ltd." does not match
            // "Example Ltd". The name found stays in `publisher` either way.
            check.trusted = check.publisher == expectedPublisher;
            if (!check.trusted) check.reason = "signed by " + toUtf8(check.publisher) + ", not " + toUtf8(expectedPublisher);
        }
    }
    // Frees the state, after a failed check too. The certificate belongs to it, so the name had to
    // be copied before this.
    trust.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &trust);
    return check;
}

bool launchHeld(const HeldFile& file, std::string* error) {
    const std::wstring& path = file.path();
    // A quote inside the path would end the quoted program name early in the command line built
    // below.
    if (path.find(L'"') != std::wstring::npos) {
        if (error) *error = "installer path not usable";
        return false;
    }
    std::wstring commandLine = L"\"" + path + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started)) {
        // Closing our handles does not end the process; it runs on by itself and nobody waits for
        // it.
        CloseHandle(started.hThread);
        CloseHandle(started.hProcess);
        return true;
    }
    DWORD failure = GetLastError();
    if (failure == kElevationRequired) {
        // The installer's manifest asks for administrator rights: the shell
        // asks the user. The file is named, never parsed as a command line.
        SHELLEXECUTEINFOW execute{};
        execute.cbSize = sizeof execute;
        // NOASYNC finishes the start before the call returns, so the calling thread needs no
        // message loop. NO_UI suppresses the shell's error box; a failure, such as the user
        // declining, comes back as a code and goes into `error`.
        execute.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
        execute.lpVerb = L"runas";
        execute.lpFile = path.c_str();
        execute.nShow = SW_SHOWNORMAL;
        if (ShellExecuteExW(&execute)) return true;
        failure = GetLastError();
    }
    if (error) *error = systemMessage(failure);
    return false;
}

}  // namespace vantrel::win32
