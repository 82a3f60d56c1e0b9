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
    property Component builtDelegate: null
    property var builtProperties

    implicitWidth: content ? content.implicitWidth : 0
    implicitHeight: content ? content.implicitHeight : 0

    function rebuild() {
        if (!completed || (delegate === builtDelegate && initialProperties === builtProperties))
            return
        builtDelegate = delegate
        builtProperties = initialProperties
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

    // Both may change in one turn: build once, when they agree.
    onDelegateChanged: Qt.callLater(rebuild)
    onInitialPropertiesChanged: Qt.callLater(rebuild)
    Component.onCompleted: {
        completed = true
        rebuild()
    }
}
