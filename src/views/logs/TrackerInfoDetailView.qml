import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Widgets

// Every known detail of a connection as label and value; each can be
// selected and copied. `details` is `{ rows: [{ key, label, value }], chains }`.
ListView {
    id: view
    objectName: "trackerInfoDetail"
    property var details: ({})
    clip: true
    topMargin: 12
    bottomMargin: 12
    boundsBehavior: Flickable.StopAtBounds
    model: details.rows || []
    ScrollBar.vertical: CommonScrollBar {}
    delegate: Item {
        id: row
        required property var modelData
        readonly property bool chainRow: modelData.key === "proxyChains"
        width: ListView.view.width
        implicitHeight: Math.max(label.implicitHeight, chainRow ? chainFlow.implicitHeight : value.implicitHeight) + 16
        objectName: "detail_" + modelData.key

        TextEdit {
            id: label
            x: 16
            y: 8
            readOnly: true
            selectByMouse: true
            textFormat: TextEdit.PlainText
            text: row.modelData.label
            font: Theme.bodyLarge
            color: Scheme.onSurface
            selectionColor: Scheme.primaryContainer
        }
        TextEdit {
            id: value
            objectName: "detailValue"
            visible: !row.chainRow
            anchors { left: label.right; leftMargin: 16; right: parent.right; rightMargin: 16; top: label.top }
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            horizontalAlignment: TextEdit.AlignRight
            textFormat: TextEdit.PlainText
            text: row.modelData.value
            font: Theme.bodyLarge
            color: Scheme.onSurfaceVariant
            selectionColor: Scheme.primaryContainer
        }
        // The chips' width on one line, so a short chain hugs the right end.
        Row {
            id: oneLine
            visible: false
            spacing: 8
            Repeater {
                model: chainFlow.chains
                CommonChip { required property string modelData; label: modelData }
            }
        }
        Flow {
            id: chainFlow
            readonly property var chains: row.chainRow ? (view.details.chains || []) : []
            visible: row.chainRow
            anchors { right: parent.right; rightMargin: 16; top: label.top }
            width: Math.min(oneLine.implicitWidth, row.width - label.width - 16 - 20 - 16)
            spacing: 8
            Repeater {
                model: chainFlow.chains
                CommonChip {
                    required property string modelData
                    label: modelData
                }
            }
        }
    }
}
