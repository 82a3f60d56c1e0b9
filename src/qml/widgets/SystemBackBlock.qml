import QtQuick
import Vantrel.Widgets

// While shown, tells the app that a view below intercepts the back action.
Item {
    implicitWidth: childrenRect.width
    implicitHeight: childrenRect.height
    Component.onCompleted: Qt.callLater(ViewEnvironment.backBlock)
    Component.onDestruction: ViewEnvironment.unBackBlockLater()
}
