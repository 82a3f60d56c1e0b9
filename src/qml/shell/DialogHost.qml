import QtQuick
import QtQuick.Controls
import Vantrel.Shell
import Vantrel.Widgets

// The app's dialogs, newest on top, inside the content area so the title bar
// stays usable. A tap outside a cancelable dialog dismisses it. Under a
// dialog that asks for it, `backdrop` shows blurred.
Item {
    id: host
    objectName: "dialogHost"
    visible: repeater.count > 0
    property Item backdrop: null

    Repeater {
        id: repeater
        model: Shell.dialogs

        Item {
            id: entry
            required property var modelData
            // The view is a popup dialog (CommonDialog), which dims and dismisses by itself.
            property bool popupView: false
            anchors.fill: parent

            // Made with the first dialog that blurs: the blur's effects module
            // (and its shader compiler) stays out of the start-up.
            Loader {
                anchors.fill: parent
                active: entry.modelData.blurBehind && !entry.popupView && host.backdrop !== null
                source: active ? "qrc:/Vantrel/Widgets/BackdropBlur.qml" : ""
                onLoaded: {
                    item.objectName = "dialogBlur"
                    item.sigma = 5
                    item.underlay = Qt.binding(() => Scheme.surface)
                    item.source = Qt.binding(() => host.backdrop)
                }
            }
            // Black at 38 % in both themes, as behind the views' own dialogs.
            Rectangle {
                objectName: "dialogScrim"
                anchors.fill: parent
                visible: !entry.popupView
                color: Qt.rgba(0, 0, 0, 0.38)
                MouseArea {
                    anchors.fill: parent
                    onClicked: if (entry.modelData.cancelable) Shell.closeDialog(entry.modelData.id, undefined)
                }
            }

            Loader {
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, 420)
                // A message dialog is compiled with the first one, not with the window.
                Component.onCompleted: {
                    if (entry.modelData.custom) sourceComponent = customDialog
                    else setSource("qrc:/Vantrel/Shell/MessageDialogPane.qml", { dialog: entry.modelData })
                }
                // A message keeps 24 clear above and below: its text scrolls instead.
                onLoaded: if (!entry.modelData.custom) item.maxHeight = Qt.binding(() => entry.height - 48)

                Component {
                    id: customDialog
                    Loader {
                        objectName: "dialogView"
                        source: entry.modelData.view + ".qml"
                        // A view that cannot be built must not leave a dimmed, empty overlay.
                        onStatusChanged: if (status === Loader.Error) Shell.closeDialog(entry.modelData.id, undefined)
                        onLoaded: {
                            const props = entry.modelData.properties
                            for (const key in props) item[key] = props[key]
                            const id = entry.modelData.id
                            if (item.answered !== undefined && typeof item.open === "function") {
                                // A popup's own `closed` carries no value: its answer comes with `answered`.
                                entry.popupView = true
                                item.destroyOnClose = false
                                if (item.blurSource !== undefined && entry.modelData.blurBehind) item.blurSource = host.backdrop
                                if (!entry.modelData.cancelable) item.closePolicy = Popup.NoAutoClose
                                // Answered from inside the popup's own calls: it goes once they are done.
                                item.answered.connect(answer => Qt.callLater(() => Shell.closeDialog(id, answer)))
                                item.open()
                            } else {
                                item.closed.connect(answer => Shell.closeDialog(id, answer))
                            }
                        }
                    }
                }
            }
        }
    }
}
