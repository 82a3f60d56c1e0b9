#pragma once

#include <memory>

#include <QString>

namespace vantrel {

// A downloaded installer held open so that, while this lives, the file at its
// path can be neither written, renamed nor deleted: what is checked is what
// starts. On Windows the handle is opened without write and delete sharing.
class InstallerHandle {
public:
    virtual ~InstallerHandle() = default;
    virtual QString path() const = 0;
};

// The result of a publisher check; `reason` says why it failed (for the log).
struct PublisherCheck {
    bool trusted = false;
    QString reason;
};

// Checks an installer's publisher signature through the system: it must be
// valid, chain to the system's trust store and name `expectedPublisher`.
class InstallerVerifier {
public:
    virtual ~InstallerVerifier() = default;
    // Opens `path` for a check and a start; none when it cannot be opened so.
    virtual std::unique_ptr<InstallerHandle> open(const QString& path, QString* error) = 0;
    virtual PublisherCheck verify(const InstallerHandle& file, const QString& expectedPublisher) = 0;
};

// Starts an installer as a process of its own, detached from the app, with no
// arguments and without a command shell. Called only while the handle that
// was checked is still open.
class InstallerLauncher {
public:
    virtual ~InstallerLauncher() = default;
    virtual bool launch(const InstallerHandle& file, QString* error) = 0;
};

// This platform's. Without a system signature facility (Linux) the verifier
// trusts nothing, so no installer is ever started unchecked.
std::unique_ptr<InstallerVerifier> createInstallerVerifier();
std::unique_ptr<InstallerLauncher> createInstallerLauncher();

}  // namespace vantrel
