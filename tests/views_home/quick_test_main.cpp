// Runs the Qt Quick tests of the home page and the page components over the
// app's state in a fresh temporary home.

#include <QQmlEngine>
#include <QtQuickTest>

#include "common/task.h"
#include "providers/dialog_queue.h"
#include "providers/global_state.h"
#include "qml/shell/shell_module.h"
#include "shell/qml/shell_bridge.h"
#include "view_home.h"

// Asks the app's dialog queue for a dialog, as the app does, and keeps the
// answer the views give back.
class DialogProbe : public QObject {
    Q_OBJECT
    Q_PROPERTY(int answers READ answers NOTIFY answered)
    Q_PROPERTY(QVariant lastAnswer READ lastAnswer NOTIFY answered)
    Q_PROPERTY(bool lastDismissed READ lastDismissed NOTIFY answered)

public:
    int answers() const { return m_answers; }
    QVariant lastAnswer() const { return m_lastAnswer; }
    bool lastDismissed() const { return m_lastDismissed; }

    Q_INVOKABLE void open(const QString& view, const QVariantMap& properties, bool cancelable, bool blur = true) {
        vantrel::DialogRequest request;
        request.blurBehind = blur;
        request.kind = vantrel::DialogRequest::Kind::custom;
        request.view = view;
        request.properties = properties;
        request.cancelable = cancelable;
        vantrel::spawn(ask(std::move(request)), QStringLiteral("dialog probe"));
    }

    // A message as the app asks for one (a question, or a notice that cannot be cancelled).
    Q_INVOKABLE void message(const QString& text, bool cancelable) {
        vantrel::MessageOptions options;
        options.cancelable = cancelable;
        vantrel::spawn(askMessage(text, options), QStringLiteral("message probe"));
    }

signals:
    void answered();

private:
    QCoro::Task<> askMessage(QString text, vantrel::MessageOptions options) {
        auto asking = vantrel::globalState().showMessage(std::move(text), std::move(options));
        const std::optional<bool> answer = co_await std::move(asking);
        record(answer ? vantrel::DialogQueue::Answer(QVariant(*answer)) : std::nullopt);
    }
    void record(const vantrel::DialogQueue::Answer& answer) {
        ++m_answers;
        m_lastDismissed = !answer.has_value();
        m_lastAnswer = answer.value_or(QVariant());
        emit answered();
    }
    QCoro::Task<> ask(vantrel::DialogRequest request) {
        auto asking = vantrel::globalState().dialogs().open(std::move(request));
        const vantrel::DialogQueue::Answer answer = co_await std::move(asking);
        record(answer);
    }

    int m_answers = 0;
    QVariant m_lastAnswer;
    bool m_lastDismissed = false;
};

class Setup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable() {
        m_home.start();
        prepareViewModules();
        vantrel::registerShellQmlModule();
        vantrel::ShellContext context;
        context.dialogs = &vantrel::globalState().dialogs();
        vantrel::ShellBridge::instance().setContext(context);
    }
    void qmlEngineAvailable(QQmlEngine* engine) {
        engine->addImportPath(QStringLiteral("qrc:/"));
        qmlRegisterSingletonInstance("Vantrel.Test", 1, 0, "TestHome", &m_home);
        qmlRegisterSingletonInstance("Vantrel.Test", 1, 0, "DialogProbe", &m_dialogs);
    }
    void cleanupTestCase() {
        vantrel::ShellBridge::instance().setContext({});
        m_home.stop();
    }

private:
    ViewHome m_home;  // made before the application: it points the folders at a temporary home
    DialogProbe m_dialogs;
};

QUICK_TEST_MAIN_WITH_SETUP(pages, Setup)

#include "quick_test_main.moc"
