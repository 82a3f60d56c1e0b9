/*
 * Total traffic for QML, as raw numbers and as formatted value and unit pairs. The strings are
 * worked out from m_up and m_down at each read, so one changed signal keeps them all in step.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "state/observable.h"
#include "views/dashboard/refresh_while_drawn.h"

namespace vantrel {

class TrafficUsageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal up READ up NOTIFY changed)
    Q_PROPERTY(qreal down READ down NOTIFY changed)
    Q_PROPERTY(QString upValue READ upValue NOTIFY changed)
    Q_PROPERTY(QString upUnit READ upUnit NOTIFY changed)
    Q_PROPERTY(QString downValue READ downValue NOTIFY changed)
    Q_PROPERTY(QString downUnit READ downUnit NOTIFY changed)

public:
    explicit TrafficUsageModel(QObject* parent = nullptr);
    qreal up() const { return m_up; }
    qreal down() const { return m_down; }
    QString upValue() const;
    QString upUnit() const;
    QString downValue() const;
    QString downUnit() const;

signals:
    void changed();

private:
    double m_up = 0;
    double m_down = 0;
    // Only emits, as there is nothing to rebuild. It stands before m_subscriptions, whose listener
    // calls it, and so outlives them in destruction.
    RefreshWhileDrawn m_announce{this, [this] { emit changed(); }};
    Subscriptions m_subscriptions;
};

}  // namespace vantrel
