import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Widgets

// One ticket: its state icon, title, number and time, and the status label.
ItemDelegate {
    id: row
    required property int index
    required property string ticketId
    required property string title
    required property string subtitle
    required property string stateName
    required property string stateText
    required property bool closed

    readonly property color tone: row.stateName === "closed" ? Scheme.outline
                                : row.stateName === "awaitingReply" ? Scheme.tertiary : Scheme.primary
    objectName: "ticketRow_" + index
    padding: 0
    topPadding: 12
    bottomPadding: 12
    leftPadding: 16
    rightPadding: 16

    contentItem: RowLayout {
        spacing: 16
        MaterialIcon {
            name: row.closed ? "check_circle" : "forum"
            color: row.closed ? Scheme.outline : Scheme.primary
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                objectName: "ticketTitle"
                Layout.fillWidth: true
                text: row.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font: Theme.bodyLarge
                color: Scheme.onSurface
            }
            Label {
                objectName: "ticketSubtitle"
                Layout.fillWidth: true
                text: row.subtitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Theme.bodyMedium
                color: Scheme.onSurfaceVariant
            }
        }
        Rectangle {
            objectName: "ticketStatus"
            readonly property string text: row.stateText
            implicitWidth: statusLabel.implicitWidth + 16
            implicitHeight: statusLabel.implicitHeight + 6
            radius: 8
            color: Qt.rgba(row.tone.r, row.tone.g, row.tone.b, Scheme.dark ? 0.22 : 0.12)
            Label {
                id: statusLabel
                anchors.centerIn: parent
                text: row.stateText
                textFormat: Text.PlainText
                font: Theme.labelSmall
                color: row.tone
            }
        }
    }

    Rectangle {
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; leftMargin: 16 }
        height: 1
        color: Scheme.outlineVariant
        opacity: 0.6
    }
}
