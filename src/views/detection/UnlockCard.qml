import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.L10n
import Vantrel.Widgets

// One unlock check: its name, then its verdict chip, region and note.
Rectangle {
    id: card
    property string name
    property string status: "loading"
    property string region
    property string note
    property string flag
    readonly property color statusColor: status === "yes" ? "#16A34A" : status === "no" ? "#DC2626" : Scheme.outline
    radius: 10
    color: Scheme.surfaceContainerLow
    clip: true

    Rectangle { width: 4; height: parent.height; color: card.statusColor; anchors.left: parent.left }

    ColumnLayout {
        anchors { fill: parent; leftMargin: 14; rightMargin: 10; topMargin: 10; bottomMargin: 10 }
        spacing: 6
        Label {
            Layout.fillWidth: true
            text: card.name
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.weight: Font.Bold
            color: Scheme.onSurface
        }
        Item { Layout.fillHeight: true }
        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            BusyIndicator { visible: card.status === "loading"; running: visible; implicitWidth: 20; implicitHeight: 20; padding: 0 }
            Rectangle {
                visible: card.status !== "loading"
                radius: 8
                color: Qt.rgba(card.statusColor.r, card.statusColor.g, card.statusColor.b, 0.15)
                implicitWidth: chip.implicitWidth + 12
                implicitHeight: chip.implicitHeight + 4
                RowLayout {
                    id: chip
                    anchors.centerIn: parent
                    spacing: 4
                    MaterialIcon {
                        name: card.status === "yes" ? "check_circle" : card.status === "no" ? "cancel" : "help"
                        size: 14
                        color: card.statusColor
                    }
                    Label {
                        text: card.status === "yes" ? "Yes" : card.status === "no" ? "No" : L10n.texts.mwCheckFailed
                        color: card.statusColor
                        font: Theme.labelMedium
                    }
                }
            }
            EmojiText {
                visible: card.region !== ""
                plainText: card.flag + " " + card.region
                font: Theme.bodyMedium
                color: Scheme.onSurface
            }
            Label {
                visible: card.note !== ""
                Layout.fillWidth: true
                text: card.note
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font: Theme.bodySmall
                color: Scheme.onSurfaceVariant
            }
            Item { Layout.fillWidth: card.note === "" }
        }
    }
}
