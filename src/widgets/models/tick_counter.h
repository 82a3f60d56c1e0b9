#pragma once

#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace vantrel {

// Counts the periods since it started (0 at start), one tick per `interval`.
// A new interval does not restart a running count.
class TickCounter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int interval READ interval WRITE setInterval NOTIFY intervalChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    explicit TickCounter(QObject* parent = nullptr);

    int interval() const { return m_interval; }
    void setInterval(int interval);
    int count() const { return m_count; }

signals:
    void intervalChanged();
    void countChanged();

private:
    int m_interval = 60000;
    int m_count = 0;
    QTimer m_timer;
};

}  // namespace vantrel
