#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace vantrel {

// Scopes that views look up from below (the navigator, a route, a sheet, a
// row's position): an item is a scope of a kind when its `scopeKind`
// property names it.
class Scopes : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The item itself or its nearest visual ancestor of that kind, or null.
    Q_INVOKABLE QQuickItem* nearest(QQuickItem* from, const QString& kind) const;
    // The same, starting above the item.
    Q_INVOKABLE QQuickItem* above(QQuickItem* from, const QString& kind) const;
};

// Objects registered with an owner, newest last; one that is destroyed drops out.
class ScopeList : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    using QObject::QObject;

    Q_INVOKABLE void add(QObject* scope);
    Q_INVOKABLE void remove(QObject* scope);
    // The newest one still alive, or null.
    Q_INVOKABLE QObject* top() const;
    int count() const;

signals:
    void countChanged();

private:
    QList<QPointer<QObject>> m_items;
};

}  // namespace vantrel
