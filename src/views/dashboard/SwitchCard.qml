import QtQuick
import Vantrel.Dashboard
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Widgets
import Vantrel.L10n

// A switch for one way of carrying traffic; a tap on the card opens the
// sheet of its settings.
CommonCard {
    id: card
    property string label
    property string iconName
    property bool checked: false
    property string sheetTitle
    // The rows of its sheet. The sheet gives them only its width, so they sit
    // in a Column: a layout there takes no height of its own and lays its rows
    // over each other.
    property Component sheetBody: null
    property bool shrinkSwitch: false
    signal toggled(bool value)

    info: ({ label: card.label, iconName: card.iconName })
    onPressed: BaseNavigator.showSheet(card, sheetComponent, {})

    Component {
        id: sheetComponent
        AdaptiveSheetScaffold {
            title: card.sheetTitle
            ScrollView {
                anchors.fill: parent
                contentWidth: availableWidth
                Loader {
                    width: parent.width
                    sourceComponent: card.sheetBody
                }
            }
        }
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: Theme.mAp(16)
        anchors.topMargin: 4
        anchors.rightMargin: 8
        anchors.bottomMargin: 8
        spacing: 0
        TooltipText {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            text: L10n.texts.options
            font.family: Theme.titleSmall.family
            font.pixelSize: Theme.titleSmall.pixelSize - 2
            font.weight: Theme.titleSmall.weight
            opacity: 0.8
        }
        Switch {
            objectName: "cardSwitch"
            Layout.alignment: Qt.AlignVCenter
            checked: card.checked
            padding: card.shrinkSwitch ? 0 : 6
            topInset: card.shrinkSwitch ? 0 : 6
            bottomInset: card.shrinkSwitch ? 0 : 6
            onToggled: {
                card.toggled(checked)
                checked = Qt.binding(() => card.checked)
            }
        }
    }
}
