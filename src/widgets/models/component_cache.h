#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlComponent;
class QQmlEngine;

namespace vantrel {

// The components that views make from a file address (pages, sheets and
// dialogs of other modules, loaded when first asked for). Each is made once
// per engine and owned here: a component nobody owns is collected with the
// first page made from it, and a page opened again from it comes up blank.
class ComponentCache : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit ComponentCache(QQmlEngine* engine, QObject* parent = nullptr);
    static ComponentCache* create(QQmlEngine* engine, QJSEngine*);

    // The component of the file at `url`, which must be absolute (a "qrc:"
    // address, or Qt.resolvedUrl of a file beside the caller); null for a
    // relative one.
    Q_INVOKABLE QQmlComponent* of(const QUrl& url);

private:
    QQmlEngine* m_engine;
    QHash<QUrl, QPointer<QQmlComponent>> m_components;
};

}  // namespace vantrel
