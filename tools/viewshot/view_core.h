#pragma once

#include <memory>

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariantList>

namespace vantrel {
class AppActions;
class CoreController;
class CoreEventManager;
class CoreService;
class HttpClient;
class Preferences;
class SubscriptionFetcher;
}  // namespace vantrel

// The stand-in core under a picture, reached the way the app reaches it: the
// app's pipe server and core process, the app's actions connecting it,
// giving it the home and applying the current profile. What the core reports
// then sits in the app's state (globalState()), and appActions() is set, so
// a page's view model reads and acts as in the app. Nothing is started (no
// mixed port, no system proxy), so the picture is the same on every run.
class ViewCore : public QObject {
    Q_OBJECT
    // The groups the core reported, for pictures that list them.
    Q_PROPERTY(QVariantList groups READ groups CONSTANT)

public:
    ViewCore();
    ~ViewCore() override;

    // Starts the core beside this program, stores `profileYaml` as the
    // current profile and applies it. False, with a line on stderr, when
    // the core did not connect or nothing reached it.
    bool start(vantrel::Preferences& preferences, const QByteArray& profileYaml);
    // Ends what the actions started and the core, while the application still exists.
    void stop();

    QVariantList groups() const;

    // A profile of three groups over loopback nodes (none of them reachable).
    static QByteArray sampleProfile();

private:
    std::unique_ptr<vantrel::CoreEventManager> m_events;
    std::unique_ptr<vantrel::CoreService> m_service;
    std::unique_ptr<vantrel::CoreController> m_controller;
    std::unique_ptr<vantrel::SubscriptionFetcher> m_fetcher;
    std::unique_ptr<vantrel::HttpClient> m_http;  // WebDAV goes through it
    std::unique_ptr<vantrel::AppActions> m_actions;
    QString m_geoDir;
    int m_spawnedBefore = 0;
};
