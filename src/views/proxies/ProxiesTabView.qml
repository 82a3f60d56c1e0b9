import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Templates as T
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
    // The sheet of every group; its file is loaded on the first tap only.
    function openGroupsSheet() {
        BaseNavigator.showSheet(view, ComponentCache.of(Qt.resolvedUrl("ProxyGroupsSheet.qml")), {
            tabModel: tabModel,
            moveTo: function(index) { if (tabs.item) tabs.item.moveTo(index) }
        })
    }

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

    // Made only while there is no group to show, from its own file so that
    // a page with groups does not load it.
    Loader {
        anchors.fill: parent
        active: !tabModel.hasController
        source: "ProxiesEmptyStatus.qml"
    }

    Loader {
        id: tabs
        anchors.fill: parent
        active: tabModel.hasController
        // The bar of tabs, 48 high, over the pages.
        sourceComponent: Item {
            readonly property Item currentGroupView: pages.currentItem ? pages.currentItem.item : null

            Item {
                id: bar
                width: parent.width
                height: 48
                // Worked out after layout: the padding it sets would feed back into the bar.
                property bool overflow: false
                function updateOverflow() { overflow = tabBar.contentWidth > width - 32 + 0.5 }
                onWidthChanged: Qt.callLater(updateOverflow)

                // The bare control with the style's line under the current tab and
                // no background: the styled bar would load an elevation effect
                // that it never shows here.
                T.TabBar {
                    id: tabBar
                    objectName: "groupTabBar"
                    anchors.fill: parent
                    leftPadding: 16
                    rightPadding: parent.overflow ? 32 : 16
                    spacing: 1
                    currentIndex: pages.currentIndex
                    contentItem: ListView {
                        model: tabBar.contentModel
                        currentIndex: tabBar.currentIndex
                        spacing: tabBar.spacing
                        orientation: ListView.Horizontal
                        boundsBehavior: Flickable.StopAtBounds
                        flickableDirection: Flickable.AutoFlickIfNeeded
                        snapMode: ListView.SnapToItem
                        highlightMoveDuration: 250
                        highlightResizeDuration: 0
                        highlightRangeMode: ListView.ApplyRange
                        preferredHighlightBegin: 48
                        preferredHighlightEnd: width - 48
                        highlight: Item {
                            z: 2
                            Rectangle {
                                y: parent.height - height
                                width: parent.width
                                height: 2
                                color: Material.accent
                            }
                        }
                    }
                    Component.onCompleted: setCurrentIndex(tabModel.initialIndex)  // keeps the binding
                    onContentWidthChanged: Qt.callLater(parent.updateOverflow)
                    Repeater {
                        model: tabModel.groupNames
                        // The bare button: no shade while pressed or pointed at, only
                        // while it has the keyboard's focus.
                        T.TabButton {
                            id: tab
                            required property string modelData
                            objectName: "groupTab"
                            implicitWidth: implicitContentWidth + leftPadding + rightPadding
                            implicitHeight: 48
                            width: implicitWidth
                            padding: 12
                            contentItem: EmojiText {
                                plainText: tab.modelData
                                font: Theme.titleSmall
                                color: tab.checked ? Material.accent : Scheme.onSurfaceVariant
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                                clip: false
                            }
                            background: Rectangle {
                                visible: tab.visualFocus
                                color: tab.Material.rippleColor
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
                            onClicked: view.openGroupsSheet()
                        }
                    }
                }
            }

            SwipeView {
                id: pages
                objectName: "groupPages"
                anchors.fill: parent
                anchors.topMargin: bar.height
                clip: true
                currentIndex: tabBar.currentIndex
                Component.onCompleted: {
                    // The view's highlight is an empty item that would follow every change
                    // of the page size at 400 px a second, redrawing the window for seconds
                    // after the page opens or the window is resized.
                    contentItem.highlightResizeDuration = 0
                    setCurrentIndex(tabModel.initialIndex)  // keeps the binding
                }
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

            function moveTo(index) { tabBar.setCurrentIndex(index) }
        }
    }
}
