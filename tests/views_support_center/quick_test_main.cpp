// Runs the Qt Quick tests of the tickets, announcements and data-usage pages over the app's state in a
// fresh temporary home, without a service session.

#include <QQmlEngine>
#include <QtQuickTest>

#include "view_home.h"
#include "views/support_center/support_center_models.h"

class Setup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable() {
        m_home.start();
        prepareViewModules();
        vantrel::registerSupportCenterQmlModule();
    }
    void qmlEngineAvailable(QQmlEngine* engine) { engine->addImportPath(QStringLiteral("qrc:/")); }
    void cleanupTestCase() { m_home.stop(); }

private:
    ViewHome m_home;  // made before the application: it points the folders at a temporary home
};

QUICK_TEST_MAIN_WITH_SETUP(support_center, Setup)

#include "quick_test_main.moc"
