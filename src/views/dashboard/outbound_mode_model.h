/*
 * Offers QML the outbound mode as a string property and a call to change it; no mode is stored
 * here, so modeChanged makes bindings read the setting again.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "state/observable.h"

namespace vantrel {

class OutboundModeModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString mode READ mode NOTIFY modeChanged)

public:
    explicit OutboundModeModel(QObject* parent = nullptr);
    QString mode() const;
    // See handleChangeMode: the current mode again changes nothing.
    Q_INVOKABLE void changeMode(const QString& mode);

signals:
    void modeChanged();

private:
    Subscriptions m_subscriptions;
};

}  // namespace vantrel
