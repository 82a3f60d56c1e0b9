#pragma once

#include <QList>
#include <QObject>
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
    Q_PROPERTY(QList<qreal> easeInOut READ easeInOut CONSTANT)
    Q_PROPERTY(QList<qreal> legacy READ legacy CONSTANT)

public:
    using QObject::QObject;

    QList<qreal> ease() const;
    QList<qreal> easeIn() const;
    QList<qreal> easeInOut() const;
    QList<qreal> legacy() const;
};

}  // namespace vantrel
