/*
 * Serves QML a speed text and chart points, both cached by refresh() so that one changed signal
 * announces a matching pair.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "state/observable.h"
#include "views/dashboard/refresh_while_drawn.h"

namespace vantrel {

class NetworkSpeedModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString speedText READ speedText NOTIFY changed)
    Q_PROPERTY(QVariantList points READ points NOTIFY changed)

public:
    explicit NetworkSpeedModel(QObject* parent = nullptr);
    QString speedText() const { return m_speedText; }
    QVariantList points() const { return m_points; }

signals:
    void changed();

private:
    void refresh();

    QString m_speedText;
    QVariantList m_points;
    // Declared before m_subscriptions and so destroyed after them: the listener calls this member.
    RefreshWhileDrawn m_refresh{this, [this] { refresh(); }};
    Subscriptions m_subscriptions;
};

}  // namespace vantrel
