#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include <QCoroTask>
#include <QObject>
#include <QString>

#include "enum/enum_traits.h"

class QNetworkAccessManager;

namespace vantrel {

class InstallerLauncher;
class InstallerVerifier;

#define WIN_INSTALL_STAGE(X) X(downloading) X(launching) X(error)
VANTREL_ENUM(WinInstallStage, WIN_INSTALL_STAGE)

// Where an update's installation stands. `progress` is 0 unless the download
// knows its size; `error` is set in the error stage only.
struct WinInstallState {
    WinInstallStage stage = WinInstallStage::downloading;
    double progress = 0.0;
    std::optional<QString> error;

    bool operator==(const WinInstallState&) const = default;
    QString toString() const;
};

// Downloads the new version's installer to updates/marlowen-setup.exe in the
// home directory and starts it once the system vouched for its publisher.
// One run at a time: a second waits for the first, so the file is never
// written twice at once. It outlives any sheet that shows it.
class WinInstaller : public QObject {
    Q_OBJECT
public:
    struct Deps {
        // The app's general HTTP client (its browser User-Agent and proxy choice).
        QNetworkAccessManager* client = nullptr;
        QString homeDir;
        InstallerVerifier* verifier = nullptr;
        InstallerLauncher* launcher = nullptr;
        // The name the installer's signature must carry.
        QString expectedPublisher = QStringLiteral("Marlowen");
        // A download with no data for this long fails, and so does one still
        // running this long after its start.
        std::chrono::milliseconds stallTimeout = std::chrono::seconds(30);
        std::chrono::milliseconds downloadLimit = std::chrono::minutes(30);
    };

    explicit WinInstaller(Deps deps, QObject* parent = nullptr);
    ~WinInstaller() override;

    // The whole download and start, telling each new state; ends when the
    // installer started or the error state was told. Never raises.
    QCoro::Task<> downloadAndRun(std::function<void(WinInstallState)> onState, QString address);
    // Downloads `address` to the installer file and gives its path; a failure
    // raises an AppError and leaves no partial file. `onProgress` hears
    // received ÷ total while the server tells the total.
    QCoro::Task<QString> download(QString address, std::function<void(double)> onProgress);

    QString installerPath() const;
    bool running() const { return m_running; }

signals:
    void idle();

private:
    Deps m_deps;
    bool m_running = false;
};

}  // namespace vantrel
