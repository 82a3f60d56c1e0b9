#pragma once

#include <chrono>
#include <exception>
#include <functional>

#include <QCoroTask>
#include <QObject>
#include <QQmlApplicationEngine>
#include <QString>
#include <QTimer>

namespace vantrel {

namespace db {
class Database;
}

// What ended a failed start-up, as the error screen shows it.
struct StartUpError {
    QString error;
    QString stackTrace;
    // The database file cannot be used as it is; the screen offers to move it aside.
    bool brokenDatabase = false;
};

// The error's text (with its type) and the stack where it was caught.
StartUpError describeStartUpError(std::exception_ptr error);

// The error screen's way back to the start-up: the user's wish to move a
// broken database aside, and what became of it.
class StartUpRecovery : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString failure READ failure NOTIFY failureChanged)

public:
    using QObject::QObject;

    bool busy() const { return m_busy; }
    // Why the last move failed; empty before a move and after one that worked.
    const QString& failure() const { return m_failure; }
    void setBusy(bool busy);
    void setFailure(const QString& failure);

    // Asks for the move; nothing while one runs.
    Q_INVOKABLE void moveAside();

signals:
    void busyChanged();
    void failureChanged();
    void moveAsideRequested();

private:
    bool m_busy = false;
    QString m_failure;
};

// The error screen's short notice. Its time is kept on the wall clock: a QML
// Timer runs on the scene's animation clock, which falls behind whenever
// frames come late (a busy machine), and the notice would stay that much longer.
class ScreenNotice : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)

public:
    explicit ScreenNotice(std::chrono::milliseconds duration, QObject* parent = nullptr);

    bool shown() const { return m_timer.isActive(); }
    // Shows the notice for its whole time, from now.
    Q_INVOKABLE void show();

signals:
    void shownChanged();

private:
    QTimer m_timer;
};

// Replaces whatever the engine shows with the start-up error screen (which
// owns `recovery` from then on); false when even that cannot be loaded.
// Closing the screen ends the app.
bool showInitErrorScreen(QQmlApplicationEngine& engine, const StartUpError& error, StartUpRecovery* recovery = nullptr);

// Runs `start`; when it fails, shows the error screen instead of the app. A
// broken database can be moved aside from there, and then `start` runs again.
// When the user kept a settings store that cannot be loaded, or not even the
// screen loads, the event loop ends.
QCoro::Task<> runStartUp(std::function<QCoro::Task<>()> start, QQmlApplicationEngine& engine, db::Database& database);

}  // namespace vantrel
