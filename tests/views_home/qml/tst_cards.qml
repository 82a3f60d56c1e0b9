import QtQuick
import QtQuick.Controls
import QtTest
import Vantrel.Widgets
import Vantrel.Test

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
    Component { id: infoTile; SettingInfoCard { tile: ({ label: "Delay", iconName: "network_ping" }) } }
    Component { id: textTile; SettingTextCard { text: "Standard" } }
    Component { id: selectMark; SelectIcon {} }
    Component {
        id: compactButtons
        Row {
            property alias filled: filled
            property alias icon: icon
            property alias plain: plain
            Button { id: plain; text: "Update" }
            CommonMinFilledButtonTheme { Button { id: filled; text: "Update" } }
            CommonMinIconButtonTheme { ToolButton { id: icon; contentItem: MaterialIcon { name: "info" } } }
        }
    }
    Component { id: selectedRow; CommonSelectedListItem { width: 400; title: "DIRECT" } }
    Component {
        id: cardSection
        FilledCardSection {
            width: 400
            title: "Options"
            CommonCard { objectName: "c0"; width: parent.width; height: 50 }
            CommonCard { objectName: "c1"; width: parent.width; height: 50 }
            CommonCard { objectName: "c2"; width: parent.width; height: 50 }
        }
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

        // The setting tiles: icon beside the label (not above it), 12 of
        // padding, the card's colours, and a tap reaches the owner.
        function test_settingTiles() {
            const info = createTemporaryObject(infoTile, root, { x: 10, y: 10 })
            const icon = findChild(info, "tileIcon")
            const label = findChild(info, "tileLabel")
            const iconAt = icon.mapToItem(info, 0, 0)
            const labelAt = label.mapToItem(info, 0, 0)
            fuzzyCompare(labelAt.x, iconAt.x + icon.width + 8, 0.5)
            fuzzyCompare(iconAt.y + icon.height / 2, labelAt.y + label.height / 2, 1)
            fuzzyCompare(iconAt.x, 12, 0.5)
            compare(info.height, Math.max(icon.height, label.height) + 24)
            compare(icon.color, info.iconColor)
            compare(label.color, info.foreground)

            const text = createTemporaryObject(textTile, root, { x: 10, y: 120 })
            const textLabel = findChild(text, "tileLabel")
            compare(text.width, textLabel.implicitWidth + 24)
            let taps = 0
            text.pressed.connect(() => ++taps)
            mouseClick(text)
            compare(taps, 1)
            text.isSelected = true
            tryCompare(textLabel, "color", text.foreground)
        }

        // The check mark: 16 on a circle of the inverse primary colour, in both themes.
        function test_selectIcon() {
            const mark = createTemporaryObject(selectMark, root)
            compare(mark.width, 24)
            compare(mark.radius, 12)
            for (const dark of [false, true]) {
                Scheme.dark = dark
                tryVerify(() => Qt.colorEqual(mark.color, Scheme.inversePrimary), 1000, "dark " + dark)
            }
            Scheme.dark = false
        }

        // The card-style section: filled cards 2 apart, the block rounded 18
        // at its ends and 4 between cards; a card that hides re-rounds the rest.
        function test_filledCardSectionRoundsTheBlock() {
            const section = createTemporaryObject(cardSection, root)
            const cards = ["c0", "c1", "c2"].map(name => findChild(section, name))
            const corners = () => cards.filter(c => c.visible).map(c => [c.topRadius, c.bottomRadius])
            compare(corners(), [[18, 4], [4, 4], [4, 18]])
            verify(cards.every(c => c.type === "filled"))
            tryVerify(() => cards[1].y - (cards[0].y + cards[0].height) === 2, 1000, "2 apart")
            cards[2].visible = false
            tryCompare(cards[1], "bottomRadius", 18)
            cards[0].visible = false
            tryCompare(cards[1], "topRadius", 18)
        }

        // The selectable row: a filled card 16 in and 4 down, a tap on it
        // presses, a tap on its check box asks for the other selection only.
        function test_selectedListItem() {
            const row = createTemporaryObject(selectedRow, root, { y: 150 })
            const card = findChild(row, "selectedRowCard")
            compare([card.x, card.y, card.width], [16, 4, 400 - 32])
            compare(card.type, "filled")
            verify(card.height >= Theme.lineHeight("bodyMedium") + 32)
            let presses = 0
            const answers = []
            row.pressed.connect(() => ++presses)
            row.selected.connect(value => answers.push(value))
            mouseClick(card, 40, card.height / 2)
            compare(presses, 1)
            mouseClick(findChild(row, "selectedRowCheck"))
            compare(answers, [true])
            compare(presses, 1)
            row.isSelected = true
            verify(card.isSelected && findChild(row, "selectedRowCheck").checked)
        }

        // The compact themes: the filled button 8 at the sides and none above
        // and below, no taller than it is drawn; the icon button 4 at the
        // sides with an icon of 20 that grows with the text scale.
        function test_compactButtonThemes() {
            const row = createTemporaryObject(compactButtons, root)
            compare([row.filled.leftPadding, row.filled.rightPadding, row.filled.topPadding, row.filled.bottomPadding],
                     [8, 8, 0, 0])
            compare([row.filled.topInset, row.filled.bottomInset], [0, 0])
            verify(row.filled.height < row.plain.height, row.filled.height + " vs " + row.plain.height)
            compare(row.filled.parent.height, row.filled.height)
            compare([row.icon.leftPadding, row.icon.rightPadding, row.icon.topPadding], [4, 4, 0])
            compare(row.icon.contentItem.size, 20)
            TestHome.setTheme(false, 1.4)
            tryCompare(row.icon.contentItem, "size", 24)
            TestHome.setTheme(false, 1)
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
