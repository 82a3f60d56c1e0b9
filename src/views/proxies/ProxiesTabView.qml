import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantrel.L10n
import Vantrel.Widgets
import Vantrel.Proxies

// The tab style: one tab per group and, below, the shown group's cards. The
// tab bar is made anew only when the list of group names changes.
Item {
    id: view
    objectName: "proxiesTabView"
    readonly property alias model: tabModel
    readonly property bool testing: tabModel.testing
    readonly property Item currentGroupView: tabs.item ? tabs.item.currentGroupView : null

    function scrollToGroupSelected() { if (view.currentGroupView) view.currentGroupView.scrollToSelected() }
    function delayTestCurrentGroup() { tabModel.delayTestCurrentGroup() }

    ProxiesTabModel {
        id: tabModel
        bodyMediumHeight: Theme.lineHeight("bodyMedium")
        bodySmallHeight: Theme.lineHeight("bodySmall")
        labelSmallHeight: Theme.lineHeight("labelSmall")
        onControllerChanged: {
            tabs.active = false
            tabs.active = tabModel.hasController
        }
    }

    // Made only while there is no group to show.
    Loader {
        anchors.fill: parent
        active: !tabModel.hasController
        sourceComponent: NullStatus {
            objectName: "proxiesEmpty"
            label: L10n.texts.nullTip(L10n.texts.proxies)
            illustration: ProxyEmptyIllustration {}
        }
    }

    Loader {
        id: tabs
        anchors.fill: parent
        active: tabModel.hasController
        sourceComponent: ColumnLayout {
            readonly property Item currentGroupView: pages.currentItem ? pages.currentItem.item : null
            spacing: 0

            Item {
                Layout.fillWidth: true
                Layout.preferredHeight: 48
                // Worked out after layout: the padding it sets would feed back into the bar.
                property bool overflow: false
                function updateOverflow() { overflow = tabBar.contentWidth > width - 32 + 0.5 }
                onWidthChanged: Qt.callLater(updateOverflow)

                TabBar {
                    id: tabBar
                    objectName: "groupTabBar"
                    anchors.fill: parent
                    leftPadding: 16
                    rightPadding: parent.overflow ? 32 : 16
                    background: Item {}
                    currentIndex: pages.currentIndex
                    Component.onCompleted: currentIndex = tabModel.initialIndex
                    onContentWidthChanged: Qt.callLater(parent.updateOverflow)
                    Repeater {
                        model: tabModel.groupNames
                        TabButton {
                            required property string modelData
                            width: implicitWidth
                            padding: 12
                            contentItem: EmojiText {
                                plainText: modelData
                                font: Theme.titleSmall
                                color: parent.checked ? Material.accent : Scheme.onSurfaceVariant
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                            }
                        }
                    }
                }
                Loader {
                    active: parent.overflow
                    anchors { right: parent.right; top: parent.top; bottom: parent.bottom }
                    width: 56
                    sourceComponent: Rectangle {
                        gradient: Gradient {
                            orientation: Gradient.Horizontal
                            GradientStop { position: 0.0; color: Qt.rgba(Scheme.surface.r, Scheme.surface.g, Scheme.surface.b, 15 / 255) }
                            GradientStop { position: 0.1; color: Scheme.surface }
                        }
                        ToolButton {
                            objectName: "moreGroupsButton"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            contentItem: MaterialIcon {
                                name: ViewEnvironment.mobileView ? "expand_more" : "chevron_right"
                                color: Scheme.onSurfaceVariant
                            }
                            onClicked: BaseNavigator.showSheet(view, groupsSheet, {})
                        }
                    }
                }
            }

            SwipeView {
                id: pages
                objectName: "groupPages"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                currentIndex: tabBar.currentIndex
                Component.onCompleted: currentIndex = tabModel.initialIndex
                onCurrentIndexChanged: tabModel.selectTab(currentIndex)
                Repeater {
                    model: tabModel.groupNames
                    Loader {
                        required property string modelData
                        // A page that is not shown keeps nothing but its scroll offset.
                        active: SwipeView.isCurrentItem
                        sourceComponent: ProxyGroupView {
                            groupName: modelData
                            columns: tabModel.columns
                            cardType: tabModel.cardType
                            itemHeight: tabModel.itemHeight
                        }
                    }
                }
            }

            function moveTo(index) { tabBar.currentIndex = index }
        }
    }

    Component {
        id: groupsSheet
        AdaptiveSheetScaffold {
            id: sheet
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
                        model: tabModel.groupNames
                        CommonCard {
                            required property string modelData
                            width: label.implicitWidth + 32
                            height: label.implicitHeight + 24
                            isSelected: modelData === tabModel.currentGroupName
                            onPressed: {
                                const index = tabModel.chooseGroup(modelData)
                                if (index < 0) return
                                if (tabs.item) tabs.item.moveTo(index)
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
    }
}
