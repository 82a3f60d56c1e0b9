import QtQuick
import Vantrel.Widgets

// Content centred in the box, and `floatingWidget` (usually a FloatWrapper
// around a floating button) at its bottom right corner, above the content.
Item {
    id: layout
    default property alias content: holder.data
    property Item floatingWidget

    Item {
        id: holder
        anchors.fill: parent
        // Content anchored by itself (to fill, say) keeps its anchors.
        onChildrenChanged: {
            for (let i = 0; i < children.length; ++i) {
                const child = children[i]
                child.x = Qt.binding(() => (holder.width - child.width) / 2)
                child.y = Qt.binding(() => (holder.height - child.height) / 2)
            }
        }
    }
    Item {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        width: layout.floatingWidget ? layout.floatingWidget.width : 0
        height: layout.floatingWidget ? layout.floatingWidget.height : 0
        data: layout.floatingWidget ? [layout.floatingWidget] : []
    }
}
