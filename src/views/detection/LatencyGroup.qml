import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.L10n
import Vantrel.Widgets

// One latency group: its label in its colour, then a row per target.
Rectangle {
    id: group
    property string label
    property color groupColor
    property var rows: []
    implicitHeight: column.implicitHeight + 28
    radius: 12
    color: Scheme.surfaceContainerLow

    ColumnLayout {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 14 }
        spacing: 8
        RowLayout {
            spacing: 8
            Rectangle { implicitWidth: 10; implicitHeight: 10; radius: 5; color: group.groupColor }
            Label { text: group.label; color: group.groupColor; font.weight: Font.DemiBold }
        }
        RowLayout {
            visible: group.rows.length === 0
            spacing: 8
            BusyIndicator { running: parent.visible; implicitWidth: 20; implicitHeight: 20; padding: 0 }
            Label { text: L10n.texts.mwTesting; color: Scheme.onSurfaceVariant }
        }
        Repeater {
            model: group.rows
            delegate: RowLayout {
                required property var modelData
                Layout.fillWidth: true
                spacing: 8
                Label { Layout.fillWidth: true; text: modelData.name; textFormat: Text.PlainText; elide: Text.ElideRight; color: Scheme.onSurface }
                Rectangle { implicitWidth: 8; implicitHeight: 8; radius: 4; color: modelData.color }
                Label { text: modelData.text; color: modelData.color; font.weight: Font.DemiBold }
            }
        }
    }
}
