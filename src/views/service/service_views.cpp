/*
 * Ties the root view and the sign-in page to the service session. Both models ask for the session
 * once, in their constructors, and stay without a gate or form if there is none then. The gate's
 * page changes and the form's messages are passed on as the models' own signals.
 */
#include "views/service/service_views.h"

#include <QQuickWindow>
#include <QTimer>

#include "common/task.h"
#include "marlowen/session/marlowen_session.h"
#include "providers/global_state.h"

// Declared outside the namespace, as the function it names is a global one.
void qml_register_types_Vantrel_Service();

namespace vantrel {

MarlowenGateModel::MarlowenGateModel(QObject* parent) : QObject(parent) {
    if (MarlowenSession* session = marlowenSession()) {
        m_gate = std::make_unique<MarlowenGate>(*session);
        connect(m_gate.get(), &MarlowenGate::pageChanged, this, &MarlowenGateModel::pageChanged);
    }
}

MarlowenGateModel::~MarlowenGateModel() = default;

QString MarlowenGateModel::page() const { return enumName(m_gate ? m_gate->page() : MarlowenGatePage::home); }

void MarlowenGateModel::homeShown(QQuickItem* from) {
    if (!m_gate) return;
    // The check runs later, so it holds a guarded pointer and does nothing once the gate is gone.
    QPointer<MarlowenGate> gate = m_gate.get();
    auto check = [gate] {
        if (gate) spawn(gate->ensureSubscription(), QStringLiteral("service subscription"));
    };
    QQuickWindow* window = from ? from->window() : nullptr;
    if (!window || !window->isVisible()) {
        // A hidden window draws no frame: the event loop's next turn stands for it.
        QTimer::singleShot(0, m_gate.get(), check);
        return;
    }
    // The handler needs its own connection handle, which exists only after connect returns, so
    // both share it through the heap.
    auto connection = std::make_shared<QMetaObject::Connection>();
    // frameSwapped comes from the render thread: the call is queued to this one.
    *connection = connect(window, &QQuickWindow::frameSwapped, m_gate.get(), [connection, check] {
        // Drops the connection on the first frame; otherwise each later frame would start the
        // check again.
        QObject::disconnect(*connection);
        check();
    });
    // Asks for a frame, as an idle window may not draw one by itself.
    window->update();
}

MarlowenLoginPageModel::MarlowenLoginPageModel(QObject* parent) : QObject(parent) {
    MarlowenSession* session = marlowenSession();
    if (!session) return;
    m_form = session->makeLoginForm();
    connect(m_form.get(), &MarlowenLoginForm::toast, this, [this](const QString& text) {
        // A newer message replaces the one shown.
        if (globalState().hasContainer()) globalState().showNotifier(text);
        emit toast(text);
    });
}

MarlowenLoginPageModel::~MarlowenLoginPageModel() = default;

void registerServiceQmlModule() {
    // A static initializer runs once, so repeated calls register nothing more.
    static const bool registered = (qml_register_types_Vantrel_Service(), true);
    Q_UNUSED(registered);
}

}  // namespace vantrel
