import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.L10n
import Vantrel.Widgets
import Vantrel.Overwrite

// The mode choice: three cards in a row and the chosen mode's description.
Column {
    id: title
    property var pageModel: null
    readonly property var modes: [
        { mode: "standard", icon: "stars", label: L10n.texts.standard },
        { mode: "script", icon: "rocket", label: L10n.texts.script },
        { mode: "custom", icon: "dashboard_customize", label: L10n.texts.overwriteTypeCustom },
    ]

    InfoHeader {
        width: parent.width
        info: ({ label: L10n.texts.overrideMode })
    }
    Flickable {
        width: parent.width
        height: modeRow.height
        contentWidth: modeRow.width + 32
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Row {
            id: modeRow
            x: 16
            spacing: 16
            Repeater {
                model: title.modes
                CommonCard {
                    id: modeCard
                    required property var modelData
                    objectName: "mode_" + modelData.mode
                    isSelected: title.pageModel !== null && title.pageModel.overwriteType === modelData.mode
                    implicitWidth: cardRow.implicitWidth + 32
                    implicitHeight: cardRow.implicitHeight + 32
                    onPressed: title.pageModel.setType(modelData.mode)
                    Row {
                        id: cardRow
                        anchors.centerIn: parent
                        spacing: 8
                        MaterialIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: modeCard.modelData.icon
                            color: modeCard.iconColor
                        }
                        Label {
                            anchors.verticalCenter: parent.verticalCenter
                            text: modeCard.modelData.label
                            font: Theme.bodyLarge
                            color: modeCard.foreground
                        }
                    }
                }
            }
        }
    }
    Item { width: 1; height: 12 }
    Label {
        objectName: "modeDesc"
        x: 16
        width: parent.width - 32
        text: title.pageModel ? title.pageModel.typeDesc : ""
        wrapMode: Text.Wrap
        font: Theme.bodySmall
        color: Qt.rgba(Scheme.onSurfaceVariant.r, Scheme.onSurfaceVariant.g, Scheme.onSurfaceVariant.b, 0.8)
    }
}
