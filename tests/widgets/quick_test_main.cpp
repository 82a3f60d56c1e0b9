// Runs the Qt Quick tests of the view components: the Material style, the
// module "Vantrel.Widgets", and a fresh temporary home for the process.

#include <QDir>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QtQuickTest>

#include "qml/widgets/widgets_module.h"

class Setup : public QObject {
    Q_OBJECT

public:
    Setup() {
        // Before the application exists, as the other tests do in their main.
        const QByteArray root = m_home.path().toUtf8();
        for (const char* dir : {"data", "config", "cache", "runtime", "tmp"}) QDir(m_home.path()).mkpath(dir);
        QFile::setPermissions(m_home.path() + QStringLiteral("/runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("HOME", root);
        qputenv("XDG_DATA_HOME", root + "/data");
        qputenv("XDG_CONFIG_HOME", root + "/config");
        qputenv("XDG_CACHE_HOME", root + "/cache");
        qputenv("XDG_RUNTIME_DIR", root + "/runtime");
        qputenv("TMPDIR", root + "/tmp");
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
