// Runs the Qt Quick tests of the view components: the Material style, the
// module "Vantrel.Widgets", and a fresh temporary home for the process.

#include <QDir>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QtQuickTest>

#include "qml/widgets/widgets_module.h"
#include "support/temp_home.h"

class Setup : public QObject {
    Q_OBJECT

public:
    Setup() {
        // Before the application exists, as the other tests do in their main.
        vantrel::test::useTemporaryHome(m_home.path());
    }

public slots:
    void applicationAvailable() {
        QQuickStyle::setStyle(QStringLiteral("Material"));
        vantrel::registerWidgetsQmlModule();
    }
    void qmlEngineAvailable(QQmlEngine* engine) { engine->addImportPath(QStringLiteral("qrc:/")); }

private:
    QTemporaryDir m_home{QDir::tempPath() + QStringLiteral("/vantrel-test-XXXXXX")};
};

QUICK_TEST_MAIN_WITH_SETUP(widgets, Setup)

#include "quick_test_main.moc"
