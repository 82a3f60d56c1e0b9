#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "state/observable.h"

class QJSEngine;
class QQmlEngine;

namespace vantrel {

// What the view components read of the app's state: whether the window has
// the mobile layout, and the back-block flag. Without the app's state (a
// component shown on its own) the layout is the desktop one and blocking
// does nothing.
class ViewEnvironment : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool mobileView READ mobileView NOTIFY mobileViewChanged)
    Q_PROPERTY(bool backBlocked READ backBlocked NOTIFY backBlockedChanged)

public:
    explicit ViewEnvironment(QObject* parent = nullptr);
    static ViewEnvironment* create(QQmlEngine*, QJSEngine*);

    bool mobileView() const;
    bool backBlocked() const;
    Q_INVOKABLE void backBlock();
    Q_INVOKABLE void unBackBlock();
    // After the current frame: a view going away must not change state while it goes.
    Q_INVOKABLE void unBackBlockLater();

signals:
    void mobileViewChanged();
    void backBlockedChanged();

private:
    Subscriptions m_subscriptions;
};

}  // namespace vantrel
