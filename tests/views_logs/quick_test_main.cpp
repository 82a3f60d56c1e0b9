// Runs the Qt Quick tests of the logs pages over the app's state in a fresh
// temporary home; `LogsHome` lets a test add log entries.

#include <QQmlEngine>
#include <QtQuickTest>

#include "common/fixed_list.h"
#include "common/timings.h"
#include "providers/app_container.h"
#include "providers/global_state.h"
#include "view_home.h"

class LogsHome : public QObject {
    Q_OBJECT

public slots:
    void setLogs(const QVariantList& entries) {
        std::vector<vantrel::Log> logs;
        for (const QVariant& entry : entries) {
            const QVariantMap m = entry.toMap();
            vantrel::Log log;
            log.logLevel = vantrel::enumFromName<vantrel::LogLevel>(m.value("level").toString()).value_or(vantrel::LogLevel::info);
            log.payload = m.value("payload").toString();
            log.dateTime = QStringLiteral("2026-12-15 09:00:00");
            logs.push_back(log);
        }
        vantrel::globalState().container().app.logsProvider.set(
            std::make_shared<const vantrel::FixedList<vantrel::Log>>(1000, logs));
    }
    void addLog(const QString& level, const QString& payload) {
        vantrel::Log log;
        log.logLevel = vantrel::enumFromName<vantrel::LogLevel>(level).value_or(vantrel::LogLevel::info);
        log.payload = payload;
        vantrel::globalState().container().app.addLog(log);
    }
};

class Setup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable() {
        vantrel::timings().logsRefreshThrottle = std::chrono::milliseconds(50);
        m_home.start();
        prepareViewModules();
    }
    void qmlEngineAvailable(QQmlEngine* engine) {
        engine->addImportPath(QStringLiteral("qrc:/"));
        qmlRegisterSingletonInstance("Vantrel.Test", 1, 0, "TestHome", &m_home);
        qmlRegisterSingletonInstance("Vantrel.Test", 1, 0, "LogsHome", &m_logs);
    }
    void cleanupTestCase() { m_home.stop(); }

private:
    ViewHome m_home;  // made before the application: it points the folders at a temporary home
    LogsHome m_logs;
};

QUICK_TEST_MAIN_WITH_SETUP(logs, Setup)

#include "quick_test_main.moc"
