import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantrel.L10n
import Vantrel.Widgets
import Vantrel.Overwrite

// The custom mode: the sizes of the profile's custom groups and rules, the
// way to each list, and the quick fill from the profile's own entries.
ListView {
    id: list
    objectName: "customContent"
    property string profileId
    property Component modeHeader: null
    readonly property alias contentModel: custom
    boundsBehavior: Flickable.DragOverBounds
    clip: true
    model: 0
    property bool userScrolled: false
    onMovementStarted: userScrolled = true

    CustomContentModel {
        id: custom
        profileId: list.profileId
    }
    Component {
        id: groupsPage
        CustomProxyGroupsView {}
    }
    Component {
        id: rulesPage
        CustomRulesView {}
    }

    component CountCard: Rectangle {
        id: card
        property int value
        implicitWidth: Math.max(44, countLabel.implicitWidth + 16)
        implicitHeight: countLabel.implicitHeight + 16
        radius: 20
        color: Scheme.secondaryContainer
        Label {
            id: countLabel
            anchors.centerIn: parent
            text: card.value
            font: Theme.bodySmall
            color: Scheme.onSecondaryContainer
        }
    }

    header: Column {
        width: list.width
        onHeightChanged: if (!list.userScrolled) list.positionViewAtBeginning()
        Loader { width: parent.width; sourceComponent: list.modeHeader }
        Item { width: 1; height: 24 }
        InfoHeader { width: parent.width; info: ({ label: L10n.texts.custom }) }
        Item { width: 1; height: 8 }
        MoreActionButton {
            objectName: "customGroupsEntry"
            width: parent.width
            label: L10n.texts.proxyGroup
            trailing: Component { CountCard { objectName: "groupsCount"; value: custom.groupsCount } }
            onPressed: BaseNavigator.push(list, groupsPage, { profileId: list.profileId })
        }
        Item { width: 1; height: 4 }
        MoreActionButton {
            objectName: "customRulesEntry"
            width: parent.width
            label: L10n.texts.rule
            trailing: Component { CountCard { objectName: "rulesCount"; value: custom.rulesCount } }
            onPressed: BaseNavigator.push(list, rulesPage, { profileId: list.profileId })
        }
        Item { width: 1; height: 32 }
    }

    footer: Item {
        width: list.width
        // The banner sits at the bottom of the free space.
        height: custom.showQuickFill ? Math.max(banner.height + 24, list.height - (list.headerItem ? list.headerItem.height : 0)) : 0
        visible: custom.showQuickFill
        Rectangle {
            id: banner
            objectName: "quickFillBanner"
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 12 }
            height: bannerRow.implicitHeight + 32
            radius: 16
            color: Scheme.surfaceContainerHigh
            RowLayout {
                id: bannerRow
                anchors { fill: parent; leftMargin: 16; rightMargin: 16 }
                spacing: 12
                Label {
                    Layout.fillWidth: true
                    text: L10n.texts.configDataDetected
                    wrapMode: Text.Wrap
                    font: Theme.bodyMedium
                    color: Scheme.onSurface
                }
                Button {
                    objectName: "quickFillButton"
                    text: L10n.texts.quickFill
                    flat: false
                    Material.background: Scheme.secondaryContainer
                    Material.foreground: Scheme.onSecondaryContainer
                    topInset: 4
                    bottomInset: 4
                    onClicked: custom.quickFill()
                }
            }
        }
    }
}
