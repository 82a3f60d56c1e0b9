#pragma once

#include <QObject>
#include <QVariantAnimation>

#include "widgets/geometry/spring.h"

namespace vantrel {

// Runs a spring from 0 to 1, from rest, on the animation clock (so Qt
// Quick's frame timing and a test's animation driver both drive it).
class SpringDriver : public QObject {
    Q_OBJECT

public:
    explicit SpringDriver(SpringDescription spring, Tolerance tolerance = {}, QObject* parent = nullptr);

    // Restarts at 0.
    void run();
    void stop();
    bool isRunning() const;
    double value() const { return m_value; }

signals:
    void valueChanged(double value);
    void finished();

private:
    SpringSimulation m_simulation;
    QVariantAnimation m_animation;
    double m_value = 0;
};

}  // namespace vantrel
