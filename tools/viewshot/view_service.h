#pragma once

#include <memory>

#include <QNetworkAccessManager>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace vantrel {
class MarlowenSession;
class Preferences;
class SecretStore;
}  // namespace vantrel

// The stand-in service on loopback with the demo seed, and the app's service
// session over it, for the pictures of the service's pages.
class ViewService {
public:
    ViewService();
    ~ViewService();
    // Starts the stand-in (beside this program) and makes the session; false when it could not.
    bool start(vantrel::SecretStore& secrets, vantrel::Preferences& preferences, const QString& seed = QString());
    vantrel::MarlowenSession* session() { return m_session.get(); }
    // Ends the stand-in: every later request fails.
    void stop();

private:
    QTemporaryDir m_folder;
    QProcess m_standin;
    QNetworkAccessManager m_client;
    std::unique_ptr<vantrel::MarlowenSession> m_session;
};
