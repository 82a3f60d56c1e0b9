/*
 * Declares the QML object that offers the current route's name and, through open(), switches the
 * app to the proxies page.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "state/observable.h"

namespace vantrel {

class CurrentRouteModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString routeName READ routeName NOTIFY changed)

public:
    explicit CurrentRouteModel(QObject* parent = nullptr);
    QString routeName() const { return m_routeName; }
    Q_INVOKABLE void open();

signals:
    void changed();

private:
    void refresh();

    QString m_routeName;
    Subscriptions m_subscriptions;
    // Kept apart from m_subscriptions because it is replaced on refresh, while those last as long
    // as the model.
    Subscription m_selection;
};

}  // namespace vantrel
