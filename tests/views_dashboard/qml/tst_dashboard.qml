import QtQuick
import QtQuick.Controls
import QtTest
import Vantrel.Widgets
import Vantrel.Dashboard
import Vantrel.Settings
import Vantrel.Test
import Vantrel.L10n

// The dashboard over the app's state: the grid follows the content width,
// the mode cards change the stored mode (never to the mode already set), and
// the switch cards write their one field and open their sheets.
Item {
    id: root
    width: 1040
    height: 760

    Component { id: viewComponent; DashboardView { anchors.fill: parent } }
    Component { id: modeComponent; OutboundMode { width: 300; height: 174 } }
    Component { id: modeV2Component; OutboundModeV2 { width: 300; height: 80 } }
    Component { id: tunComponent; Navigator { anchors.fill: parent; home: Component { Item { TUNButton { objectName: "tun"; width: 300; height: 80 } } } } }
    Component { id: systemProxyComponent; SystemProxyButton { width: 300; height: 80 } }
    Component { id: settingsComponent; NetworkSettingsModel {} }
    Component { id: trafficComponent; TrafficUsage { width: 300; height: 174 } }
    Component {
        id: accountComponent
        Navigator { anchors.fill: parent; home: Component { Item { MarlowenAccount { objectName: "account"; width: 400; height: 174 } } } }
    }
    Component { id: routeComponent; CurrentRoute { width: 300 } }
    Component { id: detectionComponent; NetworkDetection { width: 300; height: 80 } }
    Component { id: intranetComponent; IntranetIP { width: 300; height: 80 } }
    Component { id: memoryComponent; MemoryInfo { width: 300; height: 80 } }

    TestCase {
        name: "Dashboard"
        when: windowShown

        // The colour moved by `t` towards white (dark) or black (light), channel by channel.
        function blended(c, dark, t) {
            const to = dark ? 1 : 0
            return Qt.rgba(c.r + (to - c.r) * t, c.g + (to - c.g) * t, c.b + (to - c.b) * t, c.a)
        }

        function near(a, b) {
            return Math.abs(a.r - b.r) < 0.01 && Math.abs(a.g - b.g) < 0.01 && Math.abs(a.b - b.b) < 0.01
        }

        // Upload and download stay apart on the card in both schemes; the
        // global mode's thumb takes the same darkened container.
        function test_trafficColoursAreTheDarkenedContainersInBothThemes() {
            const card = createTemporaryObject(trafficComponent, root)
            const mode = createTemporaryObject(modeV2Component, root)
            for (const dark of [false, true]) {
                Scheme.dark = dark
                verify(near(card.upColor, blended(Scheme.primaryContainer, dark, 0.3)), "upload " + card.upColor)
                verify(near(card.downColor, blended(Scheme.secondaryContainer, dark, 0.2)), "download " + card.downColor)
                verify(!near(card.upColor, card.downColor), "upload and download differ when dark is " + dark)
                compare(CommonTheme.darken3PrimaryContainer, card.upColor)
            }
            Scheme.dark = false
            mode.model.changeMode("global")
            tryCompare(mode.model, "mode", "global")
            compare(mode.modeColor, CommonTheme.darken3PrimaryContainer)
            mode.model.changeMode("rule")
            tryCompare(mode.model, "mode", "rule")
        }

        function test_gridColumnsFollowTheContentWidth() {
            const view = createTemporaryObject(viewComponent, root)
            const grid = findChild(view, "dashboardGrid")
            verify(grid)
            const cases = [[760, 12], [1000, 16], [1400, 20], [500, 8]]
            for (const c of cases) {
                TestHome.setViewSize(c[0], 760)
                tryCompare(grid, "crossAxisCount", c[1], 2000, "width " + c[0])
            }
            TestHome.setViewSize(1040, 760)
            compare(view.dashboard.cards, ["marlowenAccount", "connectButton", "currentRoute", "outboundMode",
                                           "tunButton", "systemProxyButton", "trafficUsage", "networkSpeed"])
            tryVerify(() => findChild(view, "connectButton") !== null)
            tryVerify(() => findChild(view, "trafficUsage") !== null)
            compare(grid.mainAxisSpacing, 14)
        }

        function test_theCurrentModeAgainChangesNothing() {
            const card = createTemporaryObject(modeComponent, root)
            const model = card.model
            tryCompare(model, "mode", "rule")
            // Rows are placed at the first polish; until then they overlap.
            tryVerify(() => findChild(card, "mode_global").y > 0)
            let changes = 0
            const count = () => ++changes
            model.modeChanged.connect(count)
            mouseClick(findChild(card, "mode_rule"))
            wait(50)
            compare(changes, 0)
            compare(model.mode, "rule")
            mouseClick(findChild(card, "mode_global"))
            tryCompare(model, "mode", "global")
            compare(changes, 1)
            model.changeMode("global")
            compare(changes, 1)
            model.changeMode("direct")
            tryCompare(model, "mode", "direct")
            model.changeMode("rule")
            tryCompare(model, "mode", "rule")
            model.modeChanged.disconnect(count)
        }

        function test_theSwitchWritesOnlyItsFieldAndTheCardOpensItsSheet() {
            const settings = createTemporaryObject(settingsComponent, root)
            settings.tunStack = "gvisor"
            settings.tunEnabled = false
            const nav = createTemporaryObject(tunComponent, root)
            tryVerify(() => findChild(nav, "tun") !== null)
            const card = findChild(nav, "tun")
            const toggle = findChild(card, "cardSwitch")
            mouseClick(toggle)
            tryCompare(settings, "tunEnabled", true)
            compare(settings.tunStack, "gvisor")
            verify(findChild(nav, "tunItem") === null, "a tap on the switch opens nothing")
            mouseClick(card, 40, 20)
            tryVerify(() => findChild(nav, "tunStackItem") !== null)
            tryVerify(() => findChild(nav, "tunItem") !== null)
            // The rows stand one under the other, as wide as the sheet.
            const tunRow = findChild(nav, "tunItem")
            const stackRow = findChild(nav, "tunStackItem")
            tryVerify(() => tunRow.width > 0 && tunRow.height > 0)
            tryVerify(() => stackRow.mapToItem(null, 0, 0).y >= tunRow.mapToItem(null, 0, 0).y + tunRow.height)
            compare(stackRow.width, tunRow.width)
            settings.tunEnabled = false
        }

        function test_systemProxySwitchKeepsTheBypassList() {
            const settings = createTemporaryObject(settingsComponent, root)
            settings.bypassDomain = ["a.example", "*.b.example"]
            settings.systemProxy = true
            const card = createTemporaryObject(systemProxyComponent, root)
            mouseClick(findChild(card, "cardSwitch"))
            tryCompare(settings, "systemProxy", false)
            compare(settings.bypassDomain, ["a.example", "*.b.example"])
        }

        // A window in the background lays out no traffic text each second:
        // the cards show the newest sample once drawing comes back.
        function test_trafficCardsWaitWhileDrawingIsPaused() {
            const view = createTemporaryObject(viewComponent, root)
            tryVerify(() => findChild(view, "speedText") !== null && findChild(view, "traffic_up_value") !== null)
            const speed = findChild(view, "speedText")
            const up = findChild(view, "traffic_up_value")
            TestHome.addTrafficSample(2048, 4096)
            const shownSpeed = speed.text
            const shownUp = up.text
            TestHome.setDrawingPaused(true)
            tryCompare(Render, "paused", true)
            TestHome.addTrafficSample(5 * 1024 * 1024, 9 * 1024 * 1024)
            TestHome.addTrafficSample(6 * 1024 * 1024, 7 * 1024 * 1024)
            compare(speed.text, shownSpeed)
            compare(up.text, shownUp)
            TestHome.setDrawingPaused(false)
            compare(Render.paused, false)
            verify(speed.text !== shownSpeed, "the speed shows the newest sample: " + speed.text)
            verify(up.text !== shownUp, "the total shows every sample: " + up.text)
        }

        // Moves a pressed pointer in small steps, as a hand would.
        function dragTo(item, from, to) {
            const steps = 12
            for (let i = 1; i <= steps; ++i)
                mouseMove(item, from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps, 5, Qt.LeftButton)
        }

        // Edit mode: a card deleted through its badge and a card moved are
        // stored in the order the grid shows, also when edit mode is left
        // while the moved card is still flying to its place.
        function test_editModeStoresTheOrderShown() {
            failOnWarning(/Setting initial properties failed/)
            failOnWarning(/TypeError|ReferenceError|Unable to assign/)
            const view = createTemporaryObject(viewComponent, root)
            view.dashboard.editing = true
            tryVerify(() => findChild(view, "dashboardSuperGrid") !== null)
            const grid = findChild(view, "dashboardSuperGrid")
            const shown = () => grid.items.map(entry => entry.name)
            tryVerify(() => findChild(grid, "editCard_trafficUsage") !== null && grid.height > 0)
            waitForRendering(grid)
            compare(shown(), view.dashboard.cards)

            // The badge stands 8 above and 8 right of the card's top-right corner.
            const doomed = findChild(grid, "editCard_connectButton")
            const badge = doomed.mapToItem(grid, doomed.width - 16 + 12, -8 + 12)
            mouseClick(grid, badge.x, badge.y)
            tryVerify(() => shown().length === 7, 3000)
            verify(shown().indexOf("connectButton") < 0)
            tryVerify(() => JSON.stringify(TestHome.dashboardWidgets()) === JSON.stringify(shown()))
            tryVerify(() => findChild(grid, "editCard_connectButton") === null)
            waitForRendering(grid)  // the cards in their new places

            // The first card rests over the third until the others make room, then drops there.
            const first = findChild(grid, "editCard_marlowenAccount")
            const third = findChild(grid, "editCard_" + shown()[2])
            const from = first.mapToItem(grid, first.width / 2, first.height / 2)
            const to = third.mapToItem(grid, third.width / 2, third.height / 2)
            const before = shown()
            mousePress(grid, from.x, from.y)
            dragTo(grid, from, to)
            tryVerify(() => grid.gridState.targetIndex > 0, 2000)
            wait(350)
            mouseRelease(grid, to.x, to.y)
            verify(grid.gridState.dropAnimating)
            const moved = shown()
            verify(JSON.stringify(moved) !== JSON.stringify(before), "the order changed: " + moved)
            compare(moved.length, 7)
            view.leaveEditMode()
            verify(view.dashboard.editing, "edit mode waits for the flight")
            tryCompare(view.dashboard, "editing", false, 5000)
            compare(TestHome.dashboardWidgets(), moved)
        }

        // Waits until a fade-through box has played its way to the content named `name`.
        function shows(box, name) {
            tryVerify(() => box.current !== null && box.current.objectName === name && !box.switching, 2000,
                      "shows " + name)
        }

        // Counts the box's switches: content changes fade through, never jump.
        function countSwitches(box) {
            const counter = { switches: 0 }
            box.switchingChanged.connect(() => { if (box.switching) ++counter.switches })
            return counter
        }

        function test_currentRouteNamesTheSelectionOrWhyThereIsNone() {
            const card = createTemporaryObject(routeComponent, root)
            const name = findChild(card, "routeName")
            compare(card.model.routeName, L10n.texts.mwNoRouteSelected)
            TestHome.seedProfiles()
            tryCompare(card.model, "routeName", L10n.texts.mwAutoSelecting)
            TestHome.seedProxies(12)
            tryVerify(() => card.model.routeName !== L10n.texts.mwAutoSelecting)
            compare(name.plainText, card.model.routeName)
            mouseClick(card)
            tryVerify(() => TestHome.pageLabel() === "proxies")
            TestHome.setPageLabel("dashboard")
        }

        function test_networkDetectionFadesBetweenAddressLoadingAndTimeout() {
            TestHome.setNetworkDetection(true, "", "")
            const card = createTemporaryObject(detectionComponent, root)
            const box = findChild(card, "detectionBox")
            shows(box, "detectionLoading")
            const counter = countSwitches(box)
            TestHome.setNetworkDetection(false, "", "")
            shows(box, "detectionTimeout")
            compare(box.current.text, "Timeout")
            TestHome.setNetworkDetection(false, "203.0.113.7", "us")
            shows(box, "detectionIp")
            compare(box.current.text, "203.0.113.7")
            compare(card.model.flag, "\u{1F1FA}\u{1F1F8}")
            TestHome.setNetworkDetection(true, "", "")
            shows(box, "detectionLoading")
            compare(counter.switches, 3)
        }

        function test_intranetIpFadesFromLoadingToTheAddressOrNoNetwork() {
            TestHome.setLocalIp(undefined)
            const card = createTemporaryObject(intranetComponent, root)
            const box = findChild(card, "intranetBox")
            shows(box, "intranetLoading")
            const counter = countSwitches(box)
            TestHome.setLocalIp("192.0.2.10")
            shows(box, "intranetAddress")
            compare(box.current.text, "192.0.2.10")
            TestHome.setLocalIp("")
            tryVerify(() => counter.switches === 2 && !box.switching)
            compare(box.current.text, L10n.texts.noNetwork)
        }

        // The first measurement waits for a drawn frame; a card put back runs one chain.
        function test_memoryMeasuresAfterAFrameInOneChain() {
            TestHome.setMemoryRefresh(100)
            const hidden = createTemporaryObject(memoryComponent, null)
            wait(200)
            compare(hidden.model.measurements, 0)
            hidden.parent = root
            tryVerify(() => hidden.model.measurements >= 1, 3000)
            verify(hidden.model.value !== "0", "the app's own memory: " + hidden.model.value)
            hidden.destroy()
            const card = createTemporaryObject(memoryComponent, root)
            tryVerify(() => card.model.measurements >= 1, 3000)
            const first = card.model.measurements
            wait(1000)
            const made = card.model.measurements - first
            verify(made >= 2 && made <= 11, "one measurement every 100 ms: " + made)
            TestHome.setMemoryRefresh(2000)
        }

        // The avatar is the bundled picture of its id; a tap on it opens the
        // picker as a modal bottom sheet, and a tap on an avatar there closes it.
        function test_avatarPickerIsABottomSheetOfTheEightPictures() {
            const nav = createTemporaryObject(accountComponent, root)
            tryVerify(() => findChild(nav, "account") !== null)
            const card = findChild(nav, "account")
            const own = findChild(findChild(card, "accountAvatar"), "avatarPicture")
            compare(String(own.source), "qrc:/assets/images/avatar/" + card.model.avatarId + ".svg")
            tryCompare(own, "status", Image.Ready)
            mouseClick(findChild(card, "accountAvatar"))
            tryVerify(() => findChild(nav, "avatarPicker") !== null)
            const picker = findChild(nav, "avatarPicker")
            verify(findChild(nav, "sheetPanel") !== null, "shown in a bottom sheet")
            for (let i = 1; i <= 8; ++i) {
                const avatar = findChild(picker, "avatar_a" + i)
                verify(avatar, "a" + i)
                tryCompare(findChild(avatar, "avatarPicture"), "status", Image.Ready)
            }
            const third = findChild(picker, "avatar_a3")
            tryVerify(() => third.width > 0 && findChild(nav, "sheetPanel").height > 0)
            const panel = findChild(nav, "sheetPanel")
            tryVerify(() => panel.y + panel.height <= nav.height + 0.5, 2000, "the sheet rests on the bottom edge")
            mouseClick(third)
            tryVerify(() => findChild(nav, "avatarPicker") === null, 2000)
        }

        function cleanup() { TestHome.setDrawingPaused(false) }
    }
}
