// Runs the Qt Quick tests of the profiles page and the code editor page over the app's state in a
// fresh temporary home.

#include <QQmlEngine>
#include <QtQuickTest>

#include "view_home.h"

class Setup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable() {
        m_home.start();
        prepareViewModules();
    }
    void qmlEngineAvailable(QQmlEngine* engine) {
        engine->addImportPath(QStringLiteral("qrc:/"));
        qmlRegisterSingletonInstance("Vantrel.Test", 1, 0, "TestHome", &m_home);
    }
    void cleanupTestCase() { m_home.stop(); }

private:
    ViewHome m_home;  // made before the application: it points the folders at a temporary home
};

QUICK_TEST_MAIN_WITH_SETUP(profiles, Setup)

#include "quick_test_main.moc"
