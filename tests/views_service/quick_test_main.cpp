// Runs the Qt Quick tests of the service's pages over the stand-in service in
// a fresh temporary home.

#include <memory>

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

#include "view_home.h"
#include "view_service.h"
#include "views/service/service_views.h"

class Setup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable() {
        m_home.start();
        prepareViewModules();
        vantrel::registerServiceQmlModule();
        // Made once the application exists: its network client needs one.
        m_service = std::make_unique<ViewService>();
        m_started = m_service->start(m_home.secrets(), m_home.preferences());
    }
    void qmlEngineAvailable(QQmlEngine* engine) {
        engine->addImportPath(QStringLiteral("qrc:/"));
        engine->rootContext()->setContextProperty(QStringLiteral("serviceStarted"), m_started);
    }
    void cleanupTestCase() {
        m_service.reset();
        m_home.stop();
    }

private:
    ViewHome m_home;  // made before the application: it points the folders at a temporary home
    std::unique_ptr<ViewService> m_service;
    bool m_started = false;
};

QUICK_TEST_MAIN_WITH_SETUP(service, Setup)

#include "quick_test_main.moc"
