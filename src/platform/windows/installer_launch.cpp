// Installer checks through the system's Authenticode verification, on a
// handle that keeps the file as it was checked until it has started.
#include "platform/installer_launch.h"

#include <QDir>

#include "win32/installer.h"

namespace vantrel {

namespace {

// Ties the path to the open file behind it. Verifier and launcher both work on this held file
// instead of opening the path again, so the object has to live from the check until the launch has
// returned.
class HeldInstaller final : public InstallerHandle {
public:
    HeldInstaller(QString path, std::unique_ptr<win32::HeldFile> file) : m_path(std::move(path)), m_file(std::move(file)) {}
    QString path() const override { return m_path; }
    // Never null, since open() builds this object only after the file was opened.
    const win32::HeldFile& file() const { return *m_file; }

private:
    QString m_path;
    std::unique_ptr<win32::HeldFile> m_file;
};

class AuthenticodeVerifier final : public InstallerVerifier {
public:
    std::unique_ptr<InstallerHandle> open(const QString& path, QString* error) override {
        std::string reason;
        // The Win32 side gets backslashes, so C:/a/b.exe is opened as C:\a\b.exe, while path()
        // keeps the caller's spelling.
        auto file = win32::HeldFile::open(QDir::toNativeSeparators(path).toStdWString(), &reason);
        if (!file) {
            if (error) *error = QString::fromStdString(reason);
            return nullptr;
        }
        return std::make_unique<HeldInstaller>(path, std::move(file));
    }

    PublisherCheck verify(const InstallerHandle& file, const QString& expectedPublisher) override {
        // The interface admits any InstallerHandle, but only a HeldInstaller carries a held file;
        // others are refused with a reason.
        const auto* held = dynamic_cast<const HeldInstaller*>(&file);
        if (!held) return {false, QStringLiteral("not a file opened for the check")};
        const win32::SignatureCheck check = win32::verifyPublisher(held->file(), expectedPublisher.toStdWString());
        return {check.trusted, QString::fromStdString(check.reason)};
    }
};

// Starts the file behind a handle from AuthenticodeVerifier::open. It does not check the signature
// itself, so the caller has to verify the same handle first.
class HeldFileLauncher final : public InstallerLauncher {
public:
    bool launch(const InstallerHandle& file, QString* error) override {
        const auto* held = dynamic_cast<const HeldInstaller*>(&file);
        if (!held) {
            if (error) *error = QStringLiteral("not a file opened for the check");
            return false;
        }
        std::string reason;
        if (win32::launchHeld(held->file(), &reason)) return true;
        if (error) *error = QString::fromStdString(reason);
        return false;
    }
};

}  // namespace

std::unique_ptr<InstallerVerifier> createInstallerVerifier() { return std::make_unique<AuthenticodeVerifier>(); }
std::unique_ptr<InstallerLauncher> createInstallerLauncher() { return std::make_unique<HeldFileLauncher>(); }

}  // namespace vantrel
