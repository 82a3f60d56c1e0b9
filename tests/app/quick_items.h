#pragma once

#include <QQuickItem>
#include <QString>

namespace vantrel::test {

// Items a Repeater or Loader made are not QObject children: walk the item tree.
inline QQuickItem* findItem(QQuickItem* root, const QString& name) {
    if (!root) return nullptr;
    if (root->objectName() == name) return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = findItem(child, name)) return found;
    return nullptr;
}

}  // namespace vantrel::test
