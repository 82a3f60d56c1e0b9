import QtQuick
import QtQuick.Controls
import Vantrel.L10n
import Vantrel.Widgets

// Every group of the tab style as a chip, from the tab bar's "more" button.
// The tab view makes it only when asked, so opening the page does not load
// the sheet and what it is built from.
AdaptiveSheetScaffold {
    id: sheet
    objectName: "proxyGroupsSheet"
    // The tab view's model, and what moves the tab bar to a chosen group.
    property var tabModel: null
    property var moveTo: null
    title: L10n.texts.proxyGroup

    Flickable {
        anchors.fill: parent
        contentHeight: flow.height + 32
        clip: true
        Flow {
            id: flow
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 8
            Repeater {
                model: sheet.tabModel ? sheet.tabModel.groupNames : []
                CommonCard {
                    required property string modelData
                    objectName: "proxyGroupChoice"
                    width: label.implicitWidth + 32
                    height: label.implicitHeight + 24
                    isSelected: modelData === sheet.tabModel.currentGroupName
                    onPressed: {
                        const index = sheet.tabModel.chooseGroup(modelData)
                        if (index < 0) return
                        if (sheet.moveTo) sheet.moveTo(index)
                        sheet.closeSheet()
                    }
                    Label {
                        id: label
                        anchors.centerIn: parent
                        text: modelData
                        textFormat: Text.PlainText
                        font: Theme.bodyMedium
                        color: Scheme.onSurface
                    }
                }
            }
        }
    }
}
