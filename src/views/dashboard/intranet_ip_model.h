/*
 * Gives QML a read-only address and a flag telling whether one is known. Both properties share the
 * changed signal, so one emission makes bindings read the pair again.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "state/observable.h"

namespace vantrel {

class IntranetIpModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool known READ known NOTIFY changed)
    Q_PROPERTY(QString address READ address NOTIFY changed)

public:
    explicit IntranetIpModel(QObject* parent = nullptr);
    bool known() const;
    QString address() const;

signals:
    void changed();

private:
    Subscriptions m_subscriptions;
};

}  // namespace vantrel
