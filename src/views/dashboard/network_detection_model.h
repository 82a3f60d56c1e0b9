/*
 * QML's view of the network check: a loading flag, whether there is a result, and its address and
 * flag. One changed signal covers them all, and the only member is the subscriptions, since the
 * values stay in the provider.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "state/observable.h"

namespace vantrel {

class NetworkDetectionModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool hasInfo READ hasInfo NOTIFY changed)
    Q_PROPERTY(QString ip READ ip NOTIFY changed)
    Q_PROPERTY(QString flag READ flag NOTIFY changed)

public:
    explicit NetworkDetectionModel(QObject* parent = nullptr);
    bool loading() const;
    bool hasInfo() const;
    QString ip() const;
    QString flag() const;
    Q_INVOKABLE void check();
    Q_INVOKABLE void showTip();

signals:
    void changed();

private:
    Subscriptions m_subscriptions;
};

}  // namespace vantrel
