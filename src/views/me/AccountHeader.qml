import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Dashboard
import Vantrel.L10n
import Vantrel.Widgets
import Vantrel.Me

// The signed-in account: picture and e-mail, then data left against the
// plan's total, a bar, and the plan's device limit.
CommonCard {
    id: card
    objectName: "accountHeader"
    readonly property alias model: header
    pressable: false
    radius: 20
    implicitHeight: column.implicitHeight + 32

    AccountHeaderModel { id: header }

    ColumnLayout {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Avatar {
                source: header.avatarSource
                Layout.preferredWidth: 44
                Layout.preferredHeight: 44
            }
            Label {
                objectName: "headerTitle"
                Layout.fillWidth: true
                text: header.title
                textFormat: Text.PlainText
                font: Theme.titleMedium
                color: Scheme.onSurface
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }

        RowLayout {
            visible: header.hasUser
            Layout.fillWidth: true
            spacing: 8
            Label {
                objectName: "headerRemain"
                text: header.remain
                textFormat: Text.PlainText
                font.family: Theme.headlineSmall.family
                font.pixelSize: Theme.headlineSmall.pixelSize
                font.weight: Font.Bold
                color: Scheme.primary
            }
            Label {
                objectName: "headerTotal"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignBottom
                Layout.bottomMargin: 4
                horizontalAlignment: Text.AlignRight
                text: header.totalLine
                textFormat: Text.PlainText
                font: Theme.bodySmall
                color: Scheme.onSurfaceVariant
                elide: Text.ElideRight
            }
        }

        ProgressBar {
            objectName: "headerProgress"
            visible: header.hasUser
            Layout.fillWidth: true
            Layout.preferredHeight: 6
            value: header.remainRatio
            background: Rectangle { implicitHeight: 6; radius: 3; color: Scheme.surfaceContainerHighest }
            contentItem: Item {
                implicitHeight: 6
                Rectangle {
                    width: parent.width * header.remainRatio
                    height: parent.height
                    radius: 3
                    color: Scheme.primary
                }
            }
        }

        RowLayout {
            visible: header.hasUser && header.deviceLine !== ""
            Layout.fillWidth: true
            spacing: 6
            MaterialIcon {
                Layout.alignment: Qt.AlignTop
                name: "devices"
                size: 16
                color: Scheme.onSurfaceVariant
            }
            Label {
                objectName: "headerDevices"
                Layout.fillWidth: true
                text: header.deviceLine
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.bodySmall
                color: Scheme.onSurfaceVariant
            }
        }
    }
}
