import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.L10n
import Vantrel.Widgets

// One notice: title, date, tags and the body as plain text, folded to four
// lines until "Read more".
Rectangle {
    id: card
    required property int index
    required property string title
    required property string date
    required property var tags
    required property string body
    required property bool foldable
    required property bool expanded
    signal toggle(int row)

    objectName: "noticeCard_" + index
    implicitHeight: column.implicitHeight + 28
    radius: 16
    color: Scheme.surfaceContainerLow
    border.color: Scheme.outlineVariant

    ColumnLayout {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 14 }
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            MaterialIcon { name: "campaign"; size: 20; color: Scheme.primary }
            Label {
                objectName: "noticeTitle"
                Layout.fillWidth: true
                text: card.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.titleSmall.family
                font.pixelSize: Theme.titleSmall.pixelSize
                font.weight: Font.Bold
                color: Scheme.onSurface
            }
        }
        Label {
            objectName: "noticeDate"
            visible: card.date !== ""
            text: card.date
            textFormat: Text.PlainText
            font: Theme.bodySmall
            color: Scheme.onSurfaceVariant
        }
        Flow {
            objectName: "noticeTags"
            Layout.fillWidth: true
            visible: card.tags.length > 0
            spacing: 6
            Repeater {
                model: card.tags
                Rectangle {
                    required property string modelData
                    implicitWidth: tagLabel.implicitWidth + 14
                    implicitHeight: tagLabel.implicitHeight + 6
                    radius: 6
                    color: Qt.rgba(Scheme.primary.r, Scheme.primary.g, Scheme.primary.b, Scheme.dark ? 0.22 : 0.12)
                    Label {
                        id: tagLabel
                        anchors.centerIn: parent
                        text: parent.modelData
                        textFormat: Text.PlainText
                        font.family: Theme.labelSmall.family
                        font.pixelSize: Theme.labelSmall.pixelSize
                        font.weight: Font.Bold
                        color: Scheme.primary
                    }
                }
            }
        }
        Label {
            objectName: "noticeBody"
            Layout.fillWidth: true
            visible: card.body !== ""
            text: card.body
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            lineHeight: 1.5
            maximumLineCount: card.expanded ? 100000 : 4
            elide: Text.ElideRight
            font: Theme.bodyMedium
            color: Scheme.onSurfaceVariant
        }
        Button {
            objectName: "noticeFold"
            visible: card.foldable
            flat: true
            padding: 4
            leftPadding: 0
            topInset: 0
            bottomInset: 0
            implicitHeight: 32
            text: card.expanded ? L10n.texts.mwCollapse : L10n.texts.mwExpandFullText
            contentItem: Label {
                text: parent.text
                textFormat: Text.PlainText
                font: Theme.labelLarge
                color: Scheme.primary
                verticalAlignment: Text.AlignVCenter
            }
            onClicked: card.toggle(card.index)
        }
    }
}
