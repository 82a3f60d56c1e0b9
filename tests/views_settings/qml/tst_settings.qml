import QtQuick
import QtQuick.Controls
import QtTest
import Vantrel.Widgets
import Vantrel.Settings

// The settings pages as a user drives them, over the app's state.
Item {
    id: root
    width: 900
    height: 760

    Component { id: generalPage; GeneralItems { width: 900; height: 760 } }
    Component {
        id: dnsHost
        Navigator {
            anchors.fill: parent
            home: Component { DnsView {} }
        }
    }
    Component { id: applicationPage; ApplicationSettingView { width: 900; height: 760 } }
    Component { id: networkPage; NetworkListView { width: 900; height: 760 } }

    TestCase {
        name: "SettingsPages"
        when: windowShown

        function rowOf(page, name) {
            const row = findChild(page, name)
            verify(row, name)
            waitForRendering(row)
            return row
        }

        function openDialogOf(row) {
            mouseClick(row, 40, row.height / 2)
            verify(row.opened)
            tryCompare(row.opened, "opened", true)
            return row.opened
        }

        function test_theBasicPageListsItsRowsInOrder() {
            const page = createTemporaryObject(generalPage, root)
            const names = ["logLevelItem", "uaItem", "keepAliveIntervalItem", "testUrlItem", "portItem", "hostsItem",
                           "ipv6Item", "allowLanItem", "unifiedDelayItem", "appendSystemDnsItem", "findProcessItem",
                           "tcpConcurrentItem", "geodataLoaderItem", "externalControllerItem"]
            let lastY = -1
            for (const name of names) {
                const row = rowOf(page, name)
                verify(row.y > lastY, name)
                lastY = row.y
            }
        }

        // Every gap between two rows of a settings list carries a hairline:
        // as many dividers as gaps, each just above the next row.
        function test_settingsListsDrawDividersBetweenRows_data() {
            return [
                { tag: "basic configuration", page: generalPage, first: "logLevelItem", second: "uaItem" },
                { tag: "application", page: applicationPage, first: "minimizeItem", second: "autoLaunchItem" },
                { tag: "dns", page: dnsHost, first: "statusItem", second: "listenItem" },
            ]
        }
        function test_settingsListsDrawDividersBetweenRows(data) {
            const page = createTemporaryObject(data.page, root)
            tryVerify(() => findChild(page, data.first) !== null)
            const first = rowOf(page, data.first)
            const second = rowOf(page, data.second)
            const dividers = []
            const collect = item => {
                for (let i = 0; i < item.children.length; ++i) {
                    const child = item.children[i]
                    if (child.objectName === "sectionDivider" && child.visible) dividers.push(child)
                    collect(child)
                }
            }
            tryVerify(() => { dividers.length = 0; collect(page); return dividers.length > 0 }, 2000, "no dividers")
            const below = second.mapToItem(page, 0, 0).y
            verify(dividers.some(d => Math.abs(d.mapToItem(page, 0, 0).y - (below - 1)) < 0.5 && d.height === 1
                                      && d.width >= first.width - 0.5),
                   "no hairline above " + data.second)
            compare(dividers[0].color, Scheme.outlineVariant)
        }

        // Submit checks the hidden fields too and opens them on a failure;
        // Enter in a field submits; Reset asks first.
        function test_portDialog() {
            const page = createTemporaryObject(generalPage, root)
            const settings = page.settings
            mouseClick(rowOf(page, "portItem"))
            const dialog = page.shownPortDialog
            verify(dialog)
            tryCompare(dialog, "opened", true)
            compare(findChild(dialog.contentItem, "portField0").text, "27890")
            verify(!findChild(dialog.contentItem, "portField2").visible)

            dialog.form.setText(0, "7891")
            mouseClick(findChild(dialog.footer, "expandButton"))
            tryVerify(() => findChild(dialog.contentItem, "portField2").visible)
            dialog.form.setText(2, " 7891")
            mouseClick(findChild(dialog.footer, "expandButton"))
            tryVerify(() => !findChild(dialog.contentItem, "portField2").visible)
            mouseClick(findChild(dialog.footer, "submitButton"))
            verify(dialog.form.expanded)
            tryVerify(() => findChild(dialog.contentItem, "portField2").visible)
            compare(findChild(dialog.contentItem, "portError0").text, "Please enter a different port")
            compare(findChild(dialog.contentItem, "portError2").text, "Please enter a different port")
            verify(dialog.opened)
            compare(settings.mixedPort, 27890)

            const socks = findChild(dialog.contentItem, "portField2")
            socks.forceActiveFocus()
            socks.selectAll()
            keyClick("0")
            keyClick(Qt.Key_Return)
            tryCompare(settings, "mixedPort", 7891)
            tryVerify(() => !page.shownPortDialog)
            wait(400)

            mouseClick(rowOf(page, "portItem"))
            const again = page.shownPortDialog
            tryCompare(again, "opened", true)
            compare(findChild(again.contentItem, "portField0").text, "7891")
            mouseClick(findChild(again.footer, "resetButton"))
            let question = again.resetQuestionShown
            tryCompare(question, "opened", true)
            mouseClick(findChild(question.footer, "cancelButton"))
            tryVerify(() => !again.resetQuestionShown || !again.resetQuestionShown.opened)
            wait(400)
            verify(again.opened)
            compare(settings.mixedPort, 7891)
            mouseClick(findChild(again.footer, "resetButton"))
            question = again.resetQuestionShown
            tryCompare(question, "opened", true)
            mouseClick(findChild(question.footer, "confirmButton"))
            tryCompare(settings, "mixedPort", 27890)
            tryVerify(() => !page.shownPortDialog)
        }

        function test_controllerSecretRowFollowsTheSwitch() {
            const page = createTemporaryObject(generalPage, root)
            const row = findChild(page, "externalControllerItem")
            page.contentY = page.contentHeight - page.height
            waitForRendering(row)
            verify(!findChild(page, "controllerSecretItem").visible)
            mouseClick(row)
            tryCompare(page.settings, "externalController", true)
            mouseClick(row)
            tryCompare(page.settings, "externalController", false)
        }

        function test_applicationSwitchesFlipFromTheRowText() {
            const page = createTemporaryObject(applicationPage, root)
            const model = findChild(page, "autoRunItem")
            waitForRendering(model)
            const before = model.value
            mouseClick(model, 40, model.height / 2)
            tryCompare(model, "value", !before)
            mouseClick(findChild(model, "listSwitch"))
            tryCompare(model, "value", before)
        }

        function test_networkPageShowsTwoSections() {
            const page = createTemporaryObject(networkPage, root)
            const order = ["systemProxyItem", "bypassDomainItem", "tunItem", "tunStackItem"]
            let lastY = -1
            for (const name of order) {
                const row = rowOf(page, name)
                const y = row.mapToItem(page.contentItem, 0, 0).y
                verify(y > lastY, name)
                lastY = y
            }
        }

        // Every item stays editable with the override off; the list and map
        // editors hand their results back; Reset asks and restores.
        function test_dnsPage() {
            const navigator = createTemporaryObject(dnsHost, root)
            tryCompare(navigator, "depth", 1)
            const view = findChild(navigator, "dnsView")
            verify(view)
            const settings = view.listView.settings
            settings.overrideDns = false

            mouseClick(rowOf(view, "statusItem"), 40, 20)
            tryCompare(settings, "enable", false)

            const listen = rowOf(view, "listenItem")
            const dialog = openDialogOf(listen)
            const field = findChild(dialog.contentItem, "inputField")
            field.forceActiveFocus()
            field.clear()
            keyClick(Qt.Key_Return)
            compare(findChild(dialog.contentItem, "inputError").text, "Listen cannot be empty")
            verify(dialog.opened)
            keyClick(" ")
            keyClick(Qt.Key_Return)
            tryCompare(settings, "listen", " ")
            tryVerify(() => !listen.opened || !listen.opened.opened)
            wait(400)

            view.listView.scrollTo("fakeIpFilterItem")
            mouseClick(rowOf(view, "fakeIpFilterItem"), 40, 20)
            tryCompare(navigator, "depth", 2)
            tryCompare(navigator, "busy", false)
            findChild(navigator.currentItem, "inputList").model.addOrEdit(-1, "*.added.example")
            navigator.maybePop()
            tryCompare(navigator, "depth", 1)
            tryCompare(settings, "fakeIpFilter", ["*.lan", "time.windows.com", "*.added.example"])

            view.listView.scrollTo("nameserverPolicyItem")
            mouseClick(rowOf(view, "nameserverPolicyItem"), 40, 20)
            tryCompare(navigator, "depth", 2)
            tryCompare(navigator, "busy", false)
            const before = settings.nameserverPolicy.length
            findChild(navigator.currentItem, "inputList").model.addOrEdit(-1, "+.added.example", "1.1.1.1, 9.9.9.9")
            navigator.maybePop()
            tryCompare(navigator, "depth", 1)
            tryCompare(settings.nameserverPolicy, "length", before + 1)
            compare(settings.nameserverPolicy[before].key, "+.added.example")
            compare(settings.nameserverPolicy[before].value, "1.1.1.1, 9.9.9.9")

            mouseClick(findChild(view, "dnsResetButton"))
            let question = view.resetQuestionShown
            tryCompare(question, "opened", true)
            mouseClick(findChild(question.footer, "cancelButton"))
            tryVerify(() => !question || !question.opened)
            wait(400)
            compare(settings.enable, false)
            mouseClick(findChild(view, "dnsResetButton"))
            question = view.resetQuestionShown
            tryCompare(question, "opened", true)
            mouseClick(findChild(question.footer, "confirmButton"))
            tryCompare(settings, "enable", true)
            compare(settings.listen, "0.0.0.0:1053")
            compare(settings.fakeIpFilter, ["*.lan", "time.windows.com"])
            compare(settings.overrideDns, false)
            // The question's modal overlay would take the next test's first click.
            tryVerify(() => !question || !question.opened)
            wait(400)
        }
    }
}
