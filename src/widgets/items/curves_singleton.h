#pragma once

#include <QList>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace vantrel {

// The named easing curves for Qt Quick animations:
// `easing { type: Easing.BezierSpline; bezierCurve: Curves.ease }`.
class Curves : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QList<qreal> ease READ ease CONSTANT)
    Q_PROPERTY(QList<qreal> easeIn READ easeIn CONSTANT)
    Q_PROPERTY(QList<qreal> easeOut READ easeOut CONSTANT)
    Q_PROPERTY(QList<qreal> easeInOut READ easeInOut CONSTANT)
    Q_PROPERTY(QList<qreal> easeOutBack READ easeOutBack CONSTANT)
    Q_PROPERTY(QList<qreal> easeInBack READ easeInBack CONSTANT)
    Q_PROPERTY(QList<qreal> legacy READ legacy CONSTANT)
    Q_PROPERTY(QList<qreal> legacyDecelerate READ legacyDecelerate CONSTANT)
    Q_PROPERTY(QList<qreal> standardDecelerate READ standardDecelerate CONSTANT)
    Q_PROPERTY(QList<qreal> fastEaseInToSlowEaseOut READ fastEaseInToSlowEaseOut CONSTANT)
    // Durations of the views' motions, in milliseconds (from the app's timings).
    Q_PROPERTY(int contentSwitchDuration READ contentSwitchDuration CONSTANT)
    Q_PROPERTY(int scrollToEndDuration READ scrollToEndDuration CONSTANT)

public:
    using QObject::QObject;

    QList<qreal> ease() const;
    QList<qreal> easeIn() const;
    QList<qreal> easeOut() const;
    QList<qreal> easeInOut() const;
    QList<qreal> easeOutBack() const;
    QList<qreal> easeInBack() const;
    QList<qreal> legacy() const;
    QList<qreal> legacyDecelerate() const;
    QList<qreal> standardDecelerate() const;
    QList<qreal> fastEaseInToSlowEaseOut() const;

    // Curve values at t, for values driven by hand.
    Q_INVOKABLE qreal legacyDecelerateAt(qreal t) const;
    Q_INVOKABLE qreal easeAt(qreal t) const;
    Q_INVOKABLE qreal easeOutAt(qreal t) const;
    Q_INVOKABLE qreal legacyAt(qreal t) const;
    // The named curve ("easeOutBack", "linear" …) at t; an unknown name is linear.
    Q_INVOKABLE qreal at(const QString& name, qreal t) const;

    int contentSwitchDuration() const;
    int scrollToEndDuration() const;
    // {primary, secondary, shadow} of the slide-over page transition.
    Q_INVOKABLE QVariantMap pageTransition(qreal animation, bool forward, qreal secondaryAnimation,
                                           bool secondaryForward) const;
};

}  // namespace vantrel
