import QtQuick
import QtQuick.Controls
import QtTest
import Vantrel.Widgets
import Vantrel.L10n
import Vantrel.Me
import Vantrel.Test

// The "Me" page as a user drives it: the language dialog (a choice changes
// every visible text at once, a dismissal nothing), the way into the
// profiles page and back, and the hub pages' rows.
Item {
    id: root
    width: 1040
    height: 760

    Component { id: toolsHome; Navigator { anchors.fill: parent; home: Component { ToolsView {} } } }
    Component { id: advancedHome; Navigator { anchors.fill: parent; home: Component { AdvancedToolsView {} } } }
    Component { id: configHome; Navigator { anchors.fill: parent; home: Component { AdvancedConfigView {} } } }

    TestCase {
        name: "ToolsView"
        when: windowShown

        function cleanup() { TestHome.setLocale("en") }

        function openLanguageDialog(nav) {
            const row = findChild(nav, "row_language")
            verify(row)
            row.tap(null)
            const dialog = row.opened
            verify(dialog)
            tryCompare(dialog, "opened", true)
            return dialog
        }

        function option(dialog, index) {
            let row = null
            tryVerify(() => (row = findChild(dialog.contentItem, "option" + index)) !== null)
            return row
        }

        function visibleTexts(nav) {
            return [findChild(findChild(nav, "toolsView"), "title").text,
                    findChild(findChild(nav, "row_logs"), "listTitle").text,
                    findChild(findChild(nav, "row_signOut"), "listTitle").text,
                    findChild(findChild(nav, "row_language"), "listTitle").text]
        }

        function test_aDismissedLanguageDialogChangesNothingAndDefaultStoresNone() {
            TestHome.setLocale("ja")
            const nav = createTemporaryObject(toolsHome, root)
            const page = findChild(nav, "toolsView")
            tryVerify(() => findChild(nav, "row_language") !== null)
            tryCompare(page.model, "languageValue", "ja")
            const before = visibleTexts(nav)

            const dialog = openLanguageDialog(nav)
            compare(dialog.value, "ja")
            dialog.close()
            tryVerify(() => dialog.visible !== true)
            wait(50)
            compare(page.model.languageValue, "ja")
            compare(page.model.languageLabel, "日本語")
            compare(visibleTexts(nav), before)

            const again = openLanguageDialog(nav)
            option(again, 0).tap(null)
            tryCompare(page.model, "languageValue", "")
            compare(page.model.languageLabel, "Default")
        }

        function test_eachLanguageChangesEveryVisibleTextAtOnce() {
            const nav = createTemporaryObject(toolsHome, root)
            tryVerify(() => findChild(nav, "row_language") !== null)
            const seen = []
            for (let i = 1; i <= 5; ++i) {
                const dialog = openLanguageDialog(nav)
                option(dialog, i).tap(null)
                tryVerify(() => dialog.visible !== true)
                const texts = visibleTexts(nav)
                compare(texts[1], L10n.texts.mwViewLogs)
                compare(texts[2], L10n.texts.mwSignOut)
                compare(texts[3], L10n.texts.language)
                seen.push(texts[1])
            }
            compare(seen, ["View logs", "ログを表示", "Просмотр журналов", "查看日志", "查看日誌"])
        }

        function test_theModeSheetMarksSmartRoutingUnlessGlobalAndSetsTheChoice() {
            const nav = createTemporaryObject(toolsHome, root)
            const page = findChild(nav, "toolsView")
            tryVerify(() => findChild(nav, "row_accelerationMode") !== null)
            const choose = (name, expected) => {
                findChild(nav, "row_accelerationMode").tap(null)
                let sheet = null
                tryVerify(() => (sheet = findChild(nav, "accelerationModeSheet")) !== null)
                compare(findChild(sheet, "modeRuleCheck").opacity, page.model.mode === "global" ? 0 : 1)
                compare(findChild(sheet, "modeGlobalCheck").opacity, page.model.mode === "global" ? 1 : 0)
                findChild(sheet, name).clicked()
                tryCompare(page.model, "mode", expected)
                tryVerify(() => findChild(nav, "accelerationModeSheet") === null)
            }
            choose("modeGlobal", "global")
            choose("modeRule", "rule")
        }

        function test_manageSubscriptionOpensTheProfilesPageAndBackCloses() {
            const nav = createTemporaryObject(toolsHome, root)
            const button = findChild(nav, "manageSubscriptionButton")
            tryVerify(() => button !== null && button.visible)
            mouseClick(button)
            tryVerify(() => findChild(nav, "profilesView") !== null)
            tryCompare(nav, "depth", 2)
            const back = findChild(findChild(nav, "profilesView"), "leadingButton")
            tryVerify(() => back.visible)
            tryCompare(nav, "busy", false)
            mouseClick(back)
            tryCompare(nav, "depth", 1)
        }

        function test_rowsWithoutAPageYetAreDisabledOthersOpen() {
            const nav = createTemporaryObject(toolsHome, root)
            tryVerify(() => findChild(nav, "row_theme") !== null)
            verify(findChild(nav, "row_theme").enabled)
            for (const id of ["announcements", "dataUsage"]) verify(findChild(nav, "row_" + id).enabled, id)
            verify(findChild(nav, "row_logs").enabled)
            verify(findChild(nav, "row_referral").enabled)
            const account = findChild(nav, "row_account")
            verify(account.enabled)
            account.tap(null)
            tryVerify(() => findChild(nav, "userCenterPage") !== null)
            tryCompare(nav, "busy", false)
            nav.maybePop()
            tryCompare(nav, "depth", 1)
            const tickets = findChild(nav, "row_tickets")
            verify(tickets.enabled)
            tickets.tap(null)
            tryVerify(() => findChild(nav, "ticketsPage") !== null)
            tryCompare(nav, "busy", false)
            nav.maybePop()
            tryCompare(nav, "depth", 1)
            const advanced = findChild(nav, "row_advanced")
            verify(advanced.enabled)
            advanced.tap(null)
            tryVerify(() => findChild(nav, "advancedToolsView") !== null)
        }

        function test_advancedToolsOpenTheAdvancedConfiguration() {
            const nav = createTemporaryObject(advancedHome, root)
            tryVerify(() => findChild(nav, "row_advancedConfig") !== null)
            verify(findChild(nav, "row_hotkeys").enabled)
            verify(findChild(nav, "row_loopback").enabled)
            findChild(nav, "row_advancedConfig").tap(null)
            tryVerify(() => findChild(nav, "advancedConfigView") !== null)
            const config = findChild(nav, "advancedConfigView")
            tryVerify(() => findChild(config, "row_dns") !== null)
            verify(findChild(config, "row_onDemand").enabled)
            findChild(config, "row_dns").tap(null)
            tryVerify(() => findChild(nav, "dnsView") !== null)
        }

        // The rows of a hub that open a page, top to bottom.
        function pageRows(item, found) {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (child.objectName.startsWith("row_") && child.kind === "open" && child.enabled) found.push(child)
                else pageRows(child, found)
            }
            return found
        }
        // The page a row opened, once it is drawn with its content.
        function openedPage(route, tag) {
            let page = null
            tryVerify(() => {
                const content = findChild(route, "sheetPageContent")
                page = content ? content.item : null
                return page !== null
            }, 5000, tag + "the opened page has no content")
            return page
        }
        function showsAppBarWithBack(page) {
            const common = findChild(page, "appBar")
            if (common && common.visible) return findChild(page, "leadingButton").visible
            const service = findChild(page, "mrwAppBar")
            return service !== null && service.visible && findChild(service, "mrwBackButton").visible
        }

        // Every page a hub row opens comes up whole each time: a page opened,
        // closed and opened again (after the engine collected what nobody
        // holds) has its content, its app bar and its back button.
        function test_eachRowsPageOpensWholeAgain_data() {
            return [
                { tag: "Me", home: toolsHome, hub: "toolsView" },
                { tag: "advanced tools", home: advancedHome, hub: "advancedToolsView" },
                { tag: "advanced configuration", home: configHome, hub: "advancedConfigView" },
            ]
        }
        function test_eachRowsPageOpensWholeAgain(data) {
            const nav = createTemporaryObject(data.home, root)
            tryVerify(() => findChild(nav, data.hub) !== null && pageRows(findChild(nav, data.hub), []).length > 0)
            const rows = pageRows(findChild(nav, data.hub), [])
            verify(rows.length >= 3, "rows " + rows.length)
            for (const row of rows) {
                for (const time of ["first", "second"]) {
                    const tag = row.objectName + ", " + time + " time: "
                    row.tap(null)
                    const route = row.opened
                    verify(route !== null, tag + "nothing opened")
                    tryCompare(nav, "depth", 2)
                    tryCompare(nav, "busy", false)
                    const page = openedPage(route, tag)
                    verify(showsAppBarWithBack(page), tag + "no app bar with a back button")
                    nav.maybePop()
                    tryCompare(nav, "depth", 1)
                    tryCompare(nav, "busy", false)
                    gc()
                }
            }
        }

        function test_theBasicConfigurationOpensFromTheAdvancedTools() {
            const nav = createTemporaryObject(advancedHome, root)
            tryVerify(() => findChild(nav, "row_basicConfig") !== null)
            findChild(nav, "row_basicConfig").tap(null)
            tryVerify(() => findChild(nav, "basicConfigView") !== null)
        }
    }
}
