/*
 * Hands out one QML component per absolute address, made on the first request and reused
 * afterwards.
 */
#include "widgets/models/component_cache.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlInfo>

namespace vantrel {

ComponentCache::ComponentCache(QQmlEngine* engine, QObject* parent) : QObject(parent), m_engine(engine) {}

ComponentCache* ComponentCache::create(QQmlEngine* engine, QJSEngine*) { return new ComponentCache(engine); }

QQmlComponent* ComponentCache::of(const QUrl& url) {
    if (url.isRelative()) {
        qmlWarning(this) << "a component address must be absolute: " << url.toString();
        return nullptr;
    }
    // The reference lets the new component land in the map directly. A destroyed component reads
    // as null here and is made again.
    QPointer<QQmlComponent>& slot = m_components[url];
    if (!slot) {
        slot = new QQmlComponent(m_engine, url, QQmlComponent::PreferSynchronous, this);
        QQmlEngine::setObjectOwnership(slot, QQmlEngine::CppOwnership);
        // A component with errors is still stored and returned.
        if (slot->isError()) qmlWarning(this) << slot->errorString();
    }
    return slot;
}

}  // namespace vantrel
