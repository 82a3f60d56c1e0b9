import QtQuick
import Vantrel.Dashboard
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Widgets
import Vantrel.L10n

// The compact mode card: a segmented control coloured by the mode.
CommonCard {
    id: card
    objectName: "outboundModeV2"
    readonly property real f: Theme.layoutScale
    readonly property color modeColor: outbound.mode === "rule" ? Scheme.secondaryContainer
                                       : outbound.mode === "global" ? CommonTheme.darken3PrimaryContainer
                                       : Scheme.tertiaryContainer
    readonly property color selectedText: outbound.mode === "rule" ? Scheme.onSecondaryContainer
                                          : outbound.mode === "global" ? Scheme.onPrimaryContainer
                                          : Scheme.onTertiaryContainer
    readonly property alias model: outbound
    pressable: false

    OutboundModeModel { id: outbound }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        CommonTabBar {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: 12
            model: [{ value: "rule", text: L10n.texts.rule }, { value: "global", text: L10n.texts.global }]
            groupValue: outbound.mode
            thumbColor: card.modeColor
            selectedTextColor: card.selectedText
            labelPixelSize: Theme.titleSmall.pixelSize + 1
            onValueChanged: value => { if (value !== undefined) outbound.changeMode(value) }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 8 * card.f
            color: Qt.rgba(card.modeColor.r, card.modeColor.g, card.modeColor.b, 0.5)
        }
    }
}
