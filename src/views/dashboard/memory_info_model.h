#pragma once

#include <QObject>
#include <QQuickItem>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include "state/observable.h"

namespace vantrel {

// Measures the app's and the core's memory every 2 s while a card lives;
// the last amount is shared by every memory card. The first measurement
// waits for a drawn frame of the card's window.
class MemoryInfoModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString value READ value NOTIFY changed)
    Q_PROPERTY(QString unit READ unit NOTIFY changed)
    // How many measurements this card's chain has made.
    Q_PROPERTY(int measurements READ measurements NOTIFY measured)

public:
    explicit MemoryInfoModel(QObject* parent = nullptr);
    QString value() const;
    QString unit() const;
    int measurements() const { return m_measurements; }
    // Starts the chain after the next frame of `card`'s window (once it has one).
    Q_INVOKABLE void startAfterFrame(QQuickItem* card);
    Q_INVOKABLE void collectGarbage();
    // One measurement has ended: the next one comes after the refresh time.
    void measurementDone();

signals:
    void changed();
    void measured();

private:
    void update();

    QTimer m_timer;
    bool m_started = false;
    int m_measurements = 0;
    QMetaObject::Connection m_waiting;
    Subscription m_watch;
};

}  // namespace vantrel
