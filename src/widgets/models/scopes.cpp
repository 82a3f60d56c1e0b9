/*
 * Walks visual parents to find a scope by kind, and keeps a list of weakly held objects whose
 * newest living entry is the top one.
 */
#include "widgets/models/scopes.h"

namespace vantrel {

QQuickItem* Scopes::nearest(QQuickItem* from, const QString& kind) const {
    for (QQuickItem* item = from; item; item = item->parentItem())
        if (item->property("scopeKind").toString() == kind) return item;
    return nullptr;
}

QQuickItem* Scopes::above(QQuickItem* from, const QString& kind) const {
    return from ? nearest(from->parentItem(), kind) : nullptr;
}

void ScopeList::add(QObject* scope) {
    if (!scope || m_items.contains(scope)) return;
    m_items.append(scope);
    // QPointers are already null when destroyed() is emitted, so the dying object is dropped by
    // removing the null entries, not by its address.
    connect(scope, &QObject::destroyed, this, [this] {
        m_items.removeAll(nullptr);
        emit countChanged();
    });
    emit countChanged();
}

void ScopeList::remove(QObject* scope) {
    if (m_items.removeAll(scope) > 0) emit countChanged();
}

QObject* ScopeList::top() const {
    for (auto it = m_items.crbegin(); it != m_items.crend(); ++it)
        if (*it) return *it;
    return nullptr;
}

int ScopeList::count() const {
    int n = 0;
    for (const auto& item : m_items)
        if (item) ++n;
    return n;
}

}  // namespace vantrel
