#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vantrel {

// The row, reorder and dialog arithmetic of widgets/geometry/list_layout.h
// for the list and dialog components. Positions cross as their names
// ("start", "middle", "end", "startAndEnd", "" for none).
class ListGeometry : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE QString itemPosition(int index, int count) const;
    Q_INVOKABLE bool roundsTop(const QString& position) const;
    Q_INVOKABLE bool roundsBottom(const QString& position) const;
    Q_INVOKABLE bool hasDivider(const QString& position, bool isWarning, bool isDragProxy) const;
    Q_INVOKABLE int reorderTarget(int from, int to, int count) const;
    Q_INVOKABLE double dialogContentWidth(double viewWidth) const;
    Q_INVOKABLE double dialogContentMaxHeight(double viewHeight) const;
    Q_INVOKABLE double revealOffset(double rowTop, double viewHeight, double contentHeight) const;
};

}  // namespace vantrel
