#include "platform/installer_launch.h"

#include <QFile>
#include <QProcess>

namespace vantrel {

namespace {

// Holds the file open for reading. Linux has no share modes, so this keeps
// the inode the check saw, not the name.
class OpenFile final : public InstallerHandle {
public:
    explicit OpenFile(const QString& path) : m_file(path) {}
    bool open() { return m_file.open(QIODevice::ReadOnly); }
    QString errorString() const { return m_file.errorString(); }
    QString path() const override { return m_file.fileName(); }

private:
    QFile m_file;
};

// No system signature check exists here: every file fails it.
class NoSignatureFacility final : public InstallerVerifier {
public:
    std::unique_ptr<InstallerHandle> open(const QString& path, QString* error) override {
        auto file = std::make_unique<OpenFile>(path);
        if (!file->open()) {
            if (error) *error = file->errorString();
            return nullptr;
        }
        return file;
    }
    PublisherCheck verify(const InstallerHandle&, const QString&) override {
        return {false, QStringLiteral("no system signature check on this platform")};
    }
};

class DetachedLauncher final : public InstallerLauncher {
public:
    bool launch(const InstallerHandle& file, QString* error) override {
        // A program and an empty argument list: no shell reads the path.
        QProcess process;
        process.setProgram(file.path());
        process.setArguments({});
        if (process.startDetached()) return true;
        if (error) *error = process.errorString();
        return false;
    }
};

}  // namespace

// Windows builds take the ones in windows/.
#ifndef Q_OS_WIN
std::unique_ptr<InstallerVerifier> createInstallerVerifier() { return std::make_unique<NoSignatureFacility>(); }
std::unique_ptr<InstallerLauncher> createInstallerLauncher() { return std::make_unique<DetachedLauncher>(); }
#endif

}  // namespace vantrel
