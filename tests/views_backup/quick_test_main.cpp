// Runs the Qt Quick tests of the backup and restore page over the app's
// state in a fresh temporary home.

#include <QQmlEngine>
#include <QtQuickTest>

#include "providers/app_container.h"
#include "providers/global_state.h"
#include "view_home.h"

// What the tests read of the app's state and the loading flag they raise.
class BackupState : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE QVariantMap binding() const {
        const auto dav = vantrel::globalState().container().settings.davSettingProvider();
        if (!dav) return {};
        return {{QStringLiteral("uri"), dav->uri},
                {QStringLiteral("user"), dav->user},
                {QStringLiteral("fileName"), dav->fileName}};
    }
    Q_INVOKABLE void setLoading(bool on) {
        auto& flag = vantrel::globalState().loading(vantrel::LoadingTag::backup_restore);
        on ? flag.start() : flag.stop();
    }
};

class Setup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable() {
        m_home.start();
        prepareViewModules();
    }
    void qmlEngineAvailable(QQmlEngine* engine) {
        engine->addImportPath(QStringLiteral("qrc:/"));
        qmlRegisterSingletonInstance("Vantrel.Test", 1, 0, "BackupState", &m_state);
    }
    void cleanupTestCase() { m_home.stop(); }

private:
    ViewHome m_home;  // made before the application: it points the folders at a temporary home
    BackupState m_state;
};

QUICK_TEST_MAIN_WITH_SETUP(backup, Setup)

#include "quick_test_main.moc"
