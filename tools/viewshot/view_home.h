#pragma once

#include <memory>

#include <QObject>
#include <QTemporaryDir>
#include <QVariantList>

namespace vantrel {
namespace db {
class Database;
}
class MemorySecretStore;
class SecretStore;
class Preferences;
}  // namespace vantrel

// The app's state for the home page outside the app: a fresh temporary home
// (set up before the application exists), the database and settings in it,
// and GlobalState started over them. Its slots let QML tests set the state.
class ViewHome : public QObject {
    Q_OBJECT

public:
    // Points the per-user folders at a new temporary home; call before the application exists.
    ViewHome();
    ~ViewHome() override;
    // Starts the app's state (needs the application).
    void start();
    // Closes the database while the application still exists: its thread
    // cannot be ended once the application is gone.
    void stop();
    vantrel::SecretStore& secrets();
    vantrel::Preferences& preferences() { return *m_preferences; }

public slots:
    void setViewSize(qreal width, qreal height);
    void setPageLabel(const QString& label);
    QString pageLabel() const;
    void setAnimateToPage(bool animate);
    // Started up, with this many proxy groups in the current mode.
    void setGroups(int count);
    // A current profile whose first group, a url-test over `proxies` proxies
    // of several regions, has a pinned and selected proxy and delays of every
    // kind; a selector and a load-balance group follow.
    void seedProxies(int proxies);
    void setLocale(const QString& locale);
    // The theme setting: dark or light, and the text scale (1 leaves it off).
    void setTheme(bool dark, double textScale, bool pureBlack = false);
    // Four profiles: the current subscription, one updating, one expired and a file.
    void seedProfiles();
    // The list style with the first two seeded groups unfolded.
    void seedListStyle(const QString& iconStyle);
    // Proxy and rule providers of the current profile, the second one updating.
    void seedProviders();
    // One second of traffic, as the core's traffic report hands it over.
    void addTrafficSample(qreal up, qreal down);
    // Drawing paused, as when the window goes to the background, or drawing again.
    void setDrawingPaused(bool paused);
    // The dashboard order stored in the app settings, by card name.
    QStringList dashboardWidgets() const;
    // The exit-address check: running, or ended with an address (none: timed out).
    void setNetworkDetection(bool loading, const QString& ip, const QString& countryCode);
    // The local address: undefined while not known, "" without a network.
    void setLocalIp(const QVariant& address);
    // How long a memory card waits between measurements.
    void setMemoryRefresh(int milliseconds);

private:
    QTemporaryDir m_root;
    std::unique_ptr<vantrel::MemorySecretStore> m_secrets;
    std::unique_ptr<vantrel::Preferences> m_preferences;
    std::unique_ptr<vantrel::db::Database> m_database;
};

// Registers the modules the home page needs and the Material style.
void prepareViewModules();
