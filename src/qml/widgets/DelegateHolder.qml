import QtQuick
import Vantrel.Widgets

// Builds one instance of `delegate` with `initialProperties`, filling the
// holder; its implicit size is the instance's.
Item {
    id: holder

    property Component delegate
    property var initialProperties: ({})
    property Item content: null
    property bool completed: false

    implicitWidth: content ? content.implicitWidth : 0
    implicitHeight: content ? content.implicitHeight : 0

    function rebuild() {
        if (!completed)
            return
        if (content)
            content.destroy()
        content = null
        if (!delegate)
            return
        const item = delegate.createObject(holder, initialProperties)
        if (!item)
            return
        item.width = Qt.binding(() => holder.width)
        item.height = Qt.binding(() => holder.height)
        content = item
    }

    onDelegateChanged: rebuild()
    onInitialPropertiesChanged: rebuild()
    Component.onCompleted: {
        completed = true
        rebuild()
    }
}
