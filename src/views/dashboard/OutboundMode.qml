import QtQuick
import Vantrel.Dashboard
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Widgets
import Vantrel.L10n

// Rule or global routing, one radio row each.
CommonCard {
    id: card
    objectName: "outboundMode"
    readonly property real f: Theme.layoutScale
    readonly property alias model: outbound
    info: ({ label: L10n.texts.outboundMode, iconName: "call_split" })
    pressable: false

    OutboundModeModel { id: outbound }

    RadioGroup {
        id: group
        anchors.fill: parent
        anchors.topMargin: 12
        anchors.bottomMargin: 12
        groupValue: outbound.mode
        Column {
            width: parent.width
            Repeater {
                model: ["rule", "global"]
                delegate: ListItem {
                    id: row
                    required property string modelData
                    objectName: "mode_" + modelData
                    width: group.width
                    title: L10n.texts.lookupKey(modelData)
                    minTileHeight: Math.min(group.height / 3, Theme.lineHeight("bodyMedium") + 16)
                    leftPadding: 12 * card.f
                    rightPadding: 16 * card.f
                    horizontalTitleGap: 8
                    minVerticalPadding: 0
                    delegate: RadioDelegate {
                        value: row.modelData
                        onTapped: outbound.changeMode(row.modelData)
                    }
                }
            }
        }
    }
}
