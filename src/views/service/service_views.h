#pragma once

#include <memory>

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "marlowen/session/gate.h"
#include "marlowen/session/login_form.h"

namespace vantrel {

class MarlowenSession;

// The app's root view model: which of the splash, the sign-in page and the
// home page shows. Without a service session (a view drawn on its own) it
// shows the home page.
class MarlowenGateModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString page READ page NOTIFY pageChanged)

public:
    explicit MarlowenGateModel(QObject* parent = nullptr);
    ~MarlowenGateModel() override;

    QString page() const;
    // The home page is on screen: after its next frame the subscription
    // check of this sign-in runs.
    Q_INVOKABLE void homeShown(QQuickItem* from);

signals:
    void pageChanged();

private:
    std::unique_ptr<MarlowenGate> m_gate;
};

// The sign-in page's form for as long as the page lives, its short messages
// as notices.
class MarlowenLoginPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* form READ form CONSTANT)

public:
    explicit MarlowenLoginPageModel(QObject* parent = nullptr);
    ~MarlowenLoginPageModel() override;

    QObject* form() const { return m_form.get(); }

signals:
    // A short message for the user; it also goes to the app's notices.
    void toast(const QString& text);

private:
    std::unique_ptr<MarlowenLoginForm> m_form;
};

// Makes the module "Vantrel.Service" importable; call once before loading QML.
void registerServiceQmlModule();

}  // namespace vantrel
