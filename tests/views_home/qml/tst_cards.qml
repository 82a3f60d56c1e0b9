import QtQuick
import QtQuick.Controls
import QtTest
import Vantrel.Widgets

// Cards and the info views: the border through hover, focus and press, taps
// only with a press action, the selected overlay, usage and emoji text.
Item {
    id: root
    width: 600
    height: 400

    Component {
        id: cardComponent
        CommonCard {
            x: 20
            y: 20
            width: 200
            height: 80
            selectWidget: Component { Item { objectName: "selectOverlay" } }
        }
    }
    Component { id: usageComponent; SubscriptionInfoView { width: 300 } }
    Component { id: emojiComponent; EmojiText { width: 300; height: 40 } }
    Component {
        id: headerComponent
        InfoHeader { width: 300 }
    }
    Component { id: actionButton; ToolButton { text: "A" } }
    Component { id: fabAlone; CommonFloatingActionButton { iconName: "add"; label: "Add" } }
    Component {
        id: scaffoldWithFab
        CommonScaffold {
            anchors.fill: parent
            title: "Profiles"
            floatingActionButton: CommonFloatingActionButton { objectName: "fab"; iconName: "add"; label: "Add" }
        }
    }

    function alpha(c, a) { return Qt.rgba(c.r, c.g, c.b, a / 255) }

    TestCase {
        name: "Cards"
        when: windowShown

        function test_plainBorderFollowsHoverFocusAndPress() {
            const card = createTemporaryObject(cardComponent, root)
            const frame = findChild(card, "cardFrame")
            tryCompare(frame, "borderColor", Scheme.surfaceContainerHighest)
            mouseMove(card, 100, 40)
            tryCompare(frame, "borderColor", alpha(Scheme.primary, 153))
            mouseMove(root, 590, 390)
            tryCompare(frame, "borderColor", Scheme.surfaceContainerHighest)
            card.forceActiveFocus()
            tryCompare(frame, "borderColor", alpha(Scheme.primary, 153))
            card.focus = false
            card.isSelected = true
            tryCompare(frame, "borderColor", Scheme.primary)
            mousePress(card, 100, 40)
            tryCompare(frame, "borderColor", alpha(Scheme.primary, 204))
            mouseRelease(card, 100, 40)
        }

        function test_filledWarningCardIsErrorColouredAndBackgroundFollowsOnlySelection() {
            const card = createTemporaryObject(cardComponent, root, { type: "filled", isWarning: true })
            const frame = findChild(card, "cardFrame")
            compare(frame.borderColor, Scheme.error)
            compare(card.foreground, Scheme.error)
            compare(card.iconColor, Scheme.error)
            compare(frame.color, Scheme.surfaceContainerHigh)
            card.isSelected = true
            compare(frame.color, alpha(Scheme.secondaryContainer, 204))
        }

        function test_tapsAndFocusOnlyWithAPressAction() {
            const card = createTemporaryObject(cardComponent, root, { pressable: false })
            let presses = 0
            card.pressed.connect(() => ++presses)
            mouseClick(card, 100, 40)
            compare(presses, 0)
            verify(!card.activeFocusOnTab)
            card.pressable = true
            mouseClick(card, 100, 40)
            compare(presses, 1)
            card.forceActiveFocus()
            keyClick(Qt.Key_Space)
            compare(presses, 2)
        }

        function test_selectWidgetOnlyWhileSelected() {
            const card = createTemporaryObject(cardComponent, root)
            compare(findChild(card, "selectOverlay"), null)
            card.isSelected = true
            tryVerify(() => findChild(card, "selectOverlay") !== null)
            card.isSelected = false
            tryCompare(card, "isSelected", false)
            tryVerify(() => findChild(card, "selectOverlay") === null)
        }

        function test_subscriptionUsage() {
            const view = createTemporaryObject(usageComponent, root)
            verify(!view.visible)
            view.subscriptionInfo = { upload: 0, download: 0, total: 0, expire: 0 }
            verify(!view.visible)
            view.subscriptionInfo = { upload: 512, download: 512, total: 4096, expire: 0 }
            verify(view.visible)
            compare(findChild(view, "usageText").text, "1KB / 4KB · Long term effective")
            // Used above the total: a full bar.
            view.subscriptionInfo = { upload: 8192, download: 0, total: 4096, expire: 0 }
            const bar = findChild(view, "usageBar")
            compare(bar.children[0].width, bar.width)
        }

        function test_markupInANameShowsAsText() {
            const text = createTemporaryObject(emojiComponent, root, { plainText: "<img src=\"x\"> <b>HK</b> 🇭🇰" })
            verify(text.text.indexOf("&lt;img") >= 0)
            verify(text.text.indexOf("<b>") < 0)
            // The one image is the flag's own, drawn from the emoji face.
            compare(text.text.split("<img").length, 2)
            verify(text.text.indexOf("<img src=\"image://emoji/1f1ed-1f1f0@") >= 0)
        }

        function test_headerWithActionsHasLessPaddingTopAndBottom() {
            const plain = createTemporaryObject(headerComponent, root, { info: { label: "Network speed" } })
            const withActions = createTemporaryObject(headerComponent, root, { info: { label: "Network speed" } })
            withActions.actions = [createTemporaryObject(actionButton, root)]
            tryCompare(withActions, "hasActions", true)
            compare(plain.topPadding - withActions.topPadding, Theme.mAp(8))
            compare(plain.bottomPadding - withActions.bottomPadding, Theme.mAp(8))
        }
    
        function test_floatingButtonLabelFoldsWithTheScaffoldAndShowsAlone() {
            const alone = createTemporaryObject(fabAlone, root)
            verify(alone.extended)
            tryVerify(() => findChild(alone, "fabLabel").width > 0)

            const page = createTemporaryObject(scaffoldWithFab, root)
            const fab = findChild(page, "fab")
            tryVerify(() => fab.scaffoldScope === page)
            tryVerify(() => findChild(fab, "fabLabel").width > 0)
            page.scaffoldState.userScrolled(1)
            verify(!fab.extended)
            tryCompare(findChild(fab, "fabLabel"), "width", 0)
            page.scaffoldState.userScrolled(-1)
            tryVerify(() => findChild(fab, "fabLabel").width > 0)
        }
    }
}
