// Runs the Qt Quick tests of the override page over the app's state in a
// fresh temporary home; `OverwriteHome` seeds the profiles and their rules.

#include <QQmlEngine>
#include <QtQuickTest>

#include "providers/app_container.h"
#include "providers/global_state.h"
#include "view_home.h"
#include "view_overwrite.h"

class OverwriteHome : public QObject {
    Q_OBJECT

public:
    explicit OverwriteHome(ViewHome& home) : m_home(home) {}

public slots:
    void seed(const QString& mode) {
        m_home.seedProfiles();
        seedOverwrite(mode);
    }
    // What is stored for profile 1, as the page's model reads it.
    QString overwriteType() const {
        const auto p = vantrel::getProfile(vantrel::globalState().container().profiles.get(), 1);
        return p ? vantrel::enumText(p->overwriteType) : QString();
    }
    QString scriptId() const {
        const auto p = vantrel::getProfile(vantrel::globalState().container().profiles.get(), 1);
        return p && p->scriptId ? QString::number(*p->scriptId) : QString();
    }
    int addedRules() const { return int(vantrel::globalState().container().overwrite.profileAddedRulesProvider(1).get().size()); }

private:
    ViewHome& m_home;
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
        qmlRegisterSingletonInstance("Vantrel.Test", 1, 0, "TestHome", &m_home);
        qmlRegisterSingletonInstance("Vantrel.Test", 1, 0, "OverwriteHome", &m_overwrite);
    }
    void cleanupTestCase() { m_home.stop(); }

private:
    ViewHome m_home;  // made before the application: it points the folders at a temporary home
    OverwriteHome m_overwrite{m_home};
};

QUICK_TEST_MAIN_WITH_SETUP(overwrite, Setup)

#include "quick_test_main.moc"
