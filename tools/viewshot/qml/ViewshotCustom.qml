import QtQuick
import QtQuick.Controls
import Vantrel.Widgets
import Vantrel.Overwrite

// The custom overwrite's pages for pictures, over profile 1's seeded groups
// and rules: "groups", "groupForm", "groupMembers", "groupIcon", "groupType"
// (the type dialog open), "groupMidTransition" (the members page stopped
// half way in), "groupIconPreview" (the icon page previewing `iconBase`'s
// group.png), "rules", "ruleEditor", "ruleTarget" and "ruleType".
Item {
    id: root
    property string view: "groups"
    // The seeded group and rule the editors open.
    property string groupId: "9003"
    property string ruleId: "9102"
    // The loopback folder of icons, for the preview.
    property string iconBase
    readonly property bool rules: view.startsWith("rule")

    Navigator {
        id: navigator
        anchors.fill: parent
        home: root.rules ? rulesPage : groupsPage
    }
    Component {
        id: groupsPage
        CustomProxyGroupsView { profileId: "1" }
    }
    Component {
        id: rulesPage
        CustomRulesView { profileId: "1" }
    }
    // Opened once the first page is up, then a deeper page once the sheet is.
    Timer {
        running: root.view !== "groups" && root.view !== "rules"
        interval: 400
        onTriggered: {
            const page = navigator.currentItem ? navigator.currentItem.page : null
            if (!page) return
            const sheet = page.openEditor(root.rules ? root.ruleId : root.groupId)
            const content = sheet ? sheet.contentItem : null
            if (!content) return
            deeper.content = content
            deeper.start()
        }
    }
    Timer {
        id: deeper
        property Item content: null
        interval: 1000
        onTriggered: {
            if (root.view === "groupMembers") content.openNames("proxies")
            else if (root.view === "groupMidTransition") {
                content.openNames("proxies")
                halfway.content = content
                halfway.start()
            }
            else if (root.view === "groupType") content.navigator.currentItem.page.showTypeOptions()
            else if (root.view === "groupIcon") content.openIcon()
            else if (root.view === "groupIconPreview") {
                content.editor.setIcon(root.iconBase + "group.png")
                content.openIcon()
            }
            else if (root.view === "ruleTarget") content.pick("target")
            else if (root.view === "ruleType") content.pick("type")
        }
    }
    // Once the page is in, both pages are set back to the middle of the change
    // (from 0, so each runs forward again).
    Timer {
        id: halfway
        property Item content: null
        interval: 600
        onTriggered: {
            const pages = content.navigator
            const top = pages.currentItem
            const below = pages.get(0)
            top.animation = 0
            top.animation = 0.5
            below.secondaryAnimation = 0
            below.secondaryAnimation = 0.5
        }
    }
}
