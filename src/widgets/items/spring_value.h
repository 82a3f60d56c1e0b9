#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "widgets/items/spring_driver.h"

namespace vantrel {

// A number that follows its target on the thumb spring: each new target
// starts a movement from the present value, from rest. The first target is
// taken at once.
class SpringValue : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double target READ target WRITE setTarget NOTIFY targetChanged)
    Q_PROPERTY(double value READ value NOTIFY valueChanged)

public:
    explicit SpringValue(QObject* parent = nullptr);
    SpringValue(SpringDescription spring, double initial, QObject* parent = nullptr);

    double target() const { return m_target; }
    void setTarget(double target);
    double value() const { return m_value; }
    bool isRunning() const { return m_driver.isRunning(); }

signals:
    void targetChanged();
    void valueChanged();

private:
    SpringDriver m_driver;
    bool m_hasTarget = false;
    double m_from = 0;
    double m_target = 0;
    double m_value = 0;
};

}  // namespace vantrel
