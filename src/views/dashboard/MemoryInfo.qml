import QtQuick
import Vantrel.Dashboard
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Widgets
import Vantrel.L10n

// The memory of the app and the core; a tap asks the core to collect garbage.
CommonCard {
    id: card
    objectName: "memoryInfo"
    readonly property alias model: memory
    info: ({ label: L10n.texts.memoryInfo, iconName: "memory" })
    onPressed: memory.collectGarbage()

    MemoryInfoModel { id: memory }
    Component.onCompleted: memory.startAfterFrame(card)

    Row {
        objectName: "memoryAmount"
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.margins: Theme.mAp(16)
        height: Theme.lineHeight("bodyMedium") + 2
        spacing: 8
        Repeater {
            model: [memory.value, memory.unit]
            delegate: Label {
                required property string modelData
                text: modelData
                textFormat: Text.PlainText
                font.family: Theme.bodyMedium.family
                font.pixelSize: Theme.bodyMedium.pixelSize + 1
                opacity: 0.8
            }
        }
    }
}
