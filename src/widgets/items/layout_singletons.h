#pragma once

#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace vantrel {

// What a sheet's header shows, from how the sheet is shown.
class SheetLayout : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    // {"extra": "none" | "close" | "back", "extraLeading": bool, "automaticLeading": bool}
    Q_INVOKABLE QVariantMap header(const QString& type, bool nestedPop, bool firstNestedRoute, int actionCount) const;
    Q_INVOKABLE bool floatingHeaderScrolled(qreal offset) const;
};

// Where a popup opened at an anchor goes.
class PopupLayout : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    // The popup's top-left corner in the area, see popupContentOrigin.
    Q_INVOKABLE QPointF contentOrigin(QPointF anchor, QSizeF content, QSizeF available) const;
    // The popup's motion at `t` of its route's animation: ease-out-back, so
    // it overshoots a little before it settles.
    Q_INVOKABLE qreal transition(qreal t) const;
};

}  // namespace vantrel
