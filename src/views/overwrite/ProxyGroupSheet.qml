import QtQuick
import QtQuick.Controls
import Vantrel.L10n
import Vantrel.Widgets
import Vantrel.Overwrite

// The group editor sheet: its own page stack (the form, then the members,
// providers and icon pages) over one working copy. Back on a deeper page
// goes back; leaving the form or tapping beside the sheet asks before
// changes are lost.
Item {
    id: root
    objectName: "proxyGroupSheet"
    property string profileId
    property string groupId
    readonly property alias editor: groupEditor
    readonly property alias navigator: pages
    readonly property alias motion: motion
    property Item modal: null
    implicitWidth: 400

    ProxyGroupEditor {
        id: groupEditor
        profileId: root.profileId
        onCloseRequested: root.closeNow()
    }
    Component.onCompleted: groupEditor.begin(root.groupId)
    Component.onDestruction: groupEditor.dismiss()

    // The modal sheet that holds this content: a tap beside it asks first.
    function attach(sheet) {
        modal = sheet
        sheet.onBarrierTap = root.handleClose
        sheet.onBack = root.handlePop
        // The sheet's properties arrive after the content was made.
        groupEditor.begin(root.groupId)
    }
    function closeNow() {
        groupEditor.dismiss()
        const outer = Scopes.above(root, "sheet")
        if (modal) modal.close(undefined)
        else if (outer && outer.pop) outer.pop(undefined)
    }
    function handleClose() { groupEditor.requestExit(true, pages.depth > 1) }
    function handlePop() {
        // A deeper page goes back as its own back button does (the icon page gives its text).
        if (pages.depth > 1) pages.currentItem.page.goBack()
        else groupEditor.requestExit(false, false)
    }
    // The members ("proxies") or providers ("use") page.
    function openNames(kind) { return pages.pushPage(namesPage, { editor: groupEditor, kind: kind }) }
    // The icon page; the text it gives back becomes the icon.
    function openIcon() {
        const route = pages.pushPage(iconPage, { startText: groupEditor.icon })
        route.closed.connect(result => { if (result !== undefined) groupEditor.setIcon(result) })
        return route
    }
    Component {
        id: namesPage
        GroupNamesPage {}
    }
    Component {
        id: iconPage
        IconEditPage {}
    }

    ProfileIdProvider {
        anchors.fill: parent
        profileId: root.profileId
        SheetProvider {
            id: inner
            anchors.fill: parent
            readonly property Item outer: Scopes.above(root, "sheet")
            type: outer ? outer.type : "sideSheet"
            pop: value => root.closeNow()
            Navigator {
                id: pages
                objectName: "groupPages"
                anchors.fill: parent
                clip: true
                pushEnter: motion.pushEnter
                pushExit: motion.pushExit
                popEnter: motion.popEnter
                popExit: motion.popExit
                home: Component {
                    GroupFormPage { editor: groupEditor; sheet: root }
                }
            }
        }
    }
    FadeAndSlideTransition {
        id: motion
        navigator: pages
    }
    Shortcut {
        sequence: StandardKey.Cancel
        onActivated: root.handlePop()
    }
}
