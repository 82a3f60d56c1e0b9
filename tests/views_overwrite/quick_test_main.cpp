// Runs the Qt Quick tests of the override page over the app's state in a
// fresh temporary home; `OverwriteHome` seeds the profiles and their rules,
// and the dialog host shows the questions the pages ask.

#include <QQmlEngine>
#include <QtQuickTest>

#include "models/proxy_group.h"
#include "models/rule.h"
#include "providers/app_container.h"
#include "providers/global_state.h"
#include "qml/shell/shell_module.h"
#include "shell/qml/shell_bridge.h"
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
    // Profile 1's stored custom group and rule of that id, as stored.
    QString groupName(qint64 id) const {
        for (const vantrel::ProxyGroup& g : vantrel::globalState().container().overwrite.proxyGroupsProvider(1).get())
            if (g.id == id) return g.name;
        return {};
    }
    QString ruleLine(qint64 id) const {
        for (const vantrel::Rule& r : vantrel::globalState().container().overwrite.profileCustomRulesProvider(1).get())
            if (r.id == id) return r.rawValue();
        return {};
    }

private:
    ViewHome& m_home;
};

class Setup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable() {
        m_home.start();
        prepareViewModules();
        // The editors' questions reach the dialog host as in the app.
        vantrel::registerShellQmlModule();
        vantrel::ShellContext context;
        context.dialogs = &vantrel::globalState().dialogs();
        vantrel::ShellBridge::instance().setContext(context);
    }
    void qmlEngineAvailable(QQmlEngine* engine) {
        engine->addImportPath(QStringLiteral("qrc:/"));
        qmlRegisterSingletonInstance("Vantrel.Test", 1, 0, "TestHome", &m_home);
        qmlRegisterSingletonInstance("Vantrel.Test", 1, 0, "OverwriteHome", &m_overwrite);
    }
    void cleanupTestCase() {
        vantrel::ShellBridge::instance().setContext({});
        m_home.stop();
    }

private:
    ViewHome m_home;  // made before the application: it points the folders at a temporary home
    OverwriteHome m_overwrite{m_home};
};

QUICK_TEST_MAIN_WITH_SETUP(overwrite, Setup)

#include "quick_test_main.moc"
