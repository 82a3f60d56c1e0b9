import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.L10n
import Vantrel.Widgets
import Vantrel.Overwrite

// The icon text with its preview, and the icons used before; back gives the
// text as it stands, a tapped record gives that record.
AdaptiveSheetScaffold {
    id: page
    objectName: "iconEditPage"
    property string startText
    readonly property alias iconModel: icons
    title: L10n.texts.icon
    onBack: function() { BaseNavigator.pop(page, icons.text) }

    IconEditModel { id: icons }
    Component.onCompleted: {
        icons.start(startText)
        field.text = startText
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 10
            Layout.preferredHeight: Theme.lineHeight("bodyLarge") + 28
            // A nested layout fills by default; the field keeps its one line.
            Layout.fillHeight: false
            spacing: 0
            // The preview slot: on a file's arrival it first opens, then the
            // image fades and grows in; hiding runs the same way back, and
            // the file goes only once it has closed.
            Item {
                id: slot
                objectName: "iconPreview"
                readonly property real size: parent.height
                property string shownFile: ""
                property real progress: 0
                readonly property real layoutFactor: Curves.at("easeInOut", Math.min(1, progress / 0.6))
                readonly property real grow: Curves.at("easeOutBack", Math.max(0, (progress - 0.6) / 0.4))
                readonly property bool shown: shownFile !== "" && progress > 0
                Layout.preferredWidth: (size + 12) * layoutFactor
                Layout.fillHeight: true
                clip: true
                function animateTo(value) {
                    motion.stop()
                    motion.to = value
                    motion.duration = 600 * Math.abs(value - progress)
                    motion.start()
                }
                function follow() {
                    if (icons.previewFile !== "") {
                        if (shownFile === icons.previewFile) preview.reload()
                        shownFile = icons.previewFile
                        animateTo(1)
                    } else {
                        animateTo(0)
                    }
                }
                NumberAnimation {
                    id: motion
                    target: slot
                    property: "progress"
                    onFinished: if (slot.progress === 0) slot.shownFile = ""
                }
                Connections {
                    target: icons
                    function onPreviewFileChanged() { slot.follow() }
                }
                Component.onCompleted: follow()
                CommonCard {
                    visible: slot.shownFile !== ""
                    type: "filled"
                    radius: 20
                    width: slot.size
                    height: slot.size
                    opacity: Math.max(0, Math.min(1, slot.grow))
                    scale: 0.5 + 0.5 * slot.grow
                    CommonImage {
                        id: preview
                        objectName: "previewImage"
                        anchors.fill: parent
                        anchors.margins: 8
                        file: slot.shownFile
                        isSvg: icons.previewSvg
                    }
                }
            }
            CommonCard {
                type: "filled"
                radius: 20
                Layout.fillWidth: true
                Layout.fillHeight: true
                TextField {
                    id: field
                    objectName: "iconField"
                    anchors { fill: parent; leftMargin: 12; rightMargin: 12 }
                    background: null
                    placeholderText: L10n.texts.iconUrl
                    inputMethodHints: Qt.ImhUrlCharactersOnly
                    onTextEdited: icons.text = text
                }
            }
        }
        InfoHeader {
            Layout.fillWidth: true
            visible: icons.records.length > 0
            info: ({ label: L10n.texts.iconRecords })
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            NullStatus {
                anchors.fill: parent
                visible: icons.records.length === 0
                label: L10n.texts.noRecords
            }
            ListView {
                id: list
                anchors.fill: parent
                model: icons.records
                clip: true
                delegate: DecorationListItem {
                    required property int index
                    required property string modelData
                    x: 16
                    width: list.width - 32
                    title: modelData
                    position: list.count === 1 ? "startAndEnd" : index === 0 ? "start" : index === list.count - 1 ? "end" : "middle"
                    leading: CommonTargetIcon { implicitWidth: 28; implicitHeight: 28; src: modelData }
                    onPressed: BaseNavigator.pop(page, modelData)
                }
            }
        }
    }
}
