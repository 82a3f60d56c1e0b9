// Runs the Qt Quick tests of the shell's views: the Material style, the
// module "Vantrel.Shell" over a real notice queue, and a fresh temporary home.

#include <memory>

#include <QDir>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QtQuickTest>

#include "providers/notice_queue.h"
#include "qml/shell/shell_module.h"
#include "qml/widgets/widgets_module.h"
#include "shell/qml/shell_bridge.h"
#include "support/temp_home.h"

class Setup : public QObject {
    Q_OBJECT

public:
    // Members are initialised before this body runs, so the directory already exists when its path
    // is handed over.
    Setup() { vantrel::test::useTemporaryHome(m_home.path()); }

public slots:
    // Qt Quick Test finds these slots by name and calls this one before any QML is loaded, which
    // is when the style and the modules have to be in place.
    void applicationAvailable() {
        QQuickStyle::setStyle(QStringLiteral("Material"));
        vantrel::registerWidgetsQmlModule();
        vantrel::registerShellQmlModule();
        m_notices = std::make_unique<vantrel::NoticeQueue>();
        vantrel::ShellContext context;
        context.notices = m_notices.get();
        vantrel::ShellBridge::instance().setContext(context);
    }
    void qmlEngineAvailable(QQmlEngine* engine) { engine->addImportPath(QStringLiteral("qrc:/")); }
    void cleanupTestCase() {
        // The context was given a bare pointer to the queue, so it is emptied before the queue is
        // destroyed.
        vantrel::ShellBridge::instance().setContext({});
        m_notices.reset();
    }

private:
    QTemporaryDir m_home{QDir::tempPath() + QStringLiteral("/vantrel-test-XXXXXX")};
    std::unique_ptr<vantrel::NoticeQueue> m_notices;
};

QUICK_TEST_MAIN_WITH_SETUP(shell, Setup)

#include "quick_test_main.moc"
