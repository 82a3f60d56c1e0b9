import QtQuick
import QtQuick.Controls
import QtTest
import Vantrel.Widgets
import Vantrel.Dashboard
import Vantrel.Settings
import Vantrel.Test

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

        function cleanup() { TestHome.setDrawingPaused(false) }
    }
}
