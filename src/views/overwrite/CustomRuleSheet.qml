import QtQuick
import QtQuick.Controls
import Vantrel.L10n
import Vantrel.Widgets
import Vantrel.Overwrite

// The custom rule editor sheet: the form and, above it, the pickers for the
// type, target, rule set and sub-rule, over one working copy.
Item {
    id: root
    objectName: "customRuleSheet"
    property string profileId
    property string ruleId
    readonly property alias editor: ruleEditor
    readonly property alias navigator: pages
    readonly property alias motion: motion
    property Item modal: null
    implicitWidth: 400

    CustomRuleEditor {
        id: ruleEditor
        profileId: root.profileId
        onCloseRequested: root.closeNow()
    }
    Component.onCompleted: ruleEditor.begin(root.ruleId)
    Component.onDestruction: ruleEditor.dismiss()

    function attach(sheet) {
        modal = sheet
        sheet.onBarrierTap = root.handleClose
        sheet.onBack = root.handlePop
        // The sheet's properties arrive after the content was made.
        ruleEditor.begin(root.ruleId)
    }
    function closeNow() {
        ruleEditor.dismiss()
        const outer = Scopes.above(root, "sheet")
        if (modal) modal.close(undefined)
        else if (outer && outer.pop) outer.pop(undefined)
    }
    function handleClose() { ruleEditor.requestExit(true, pages.depth > 1) }
    function handlePop() {
        // A deeper page goes back as its own back button does (the icon page gives its text).
        if (pages.depth > 1) pages.currentItem.page.goBack()
        else ruleEditor.requestExit(false, false)
    }
    // Opens a picker; its choice replaces one field.
    function pick(kind) {
        const route = pages.pushPage(pickerComponent, { editor: ruleEditor, kind: kind })
        route.closed.connect(value => {
            if (value === undefined) return
            if (kind === "type") ruleEditor.setType(value)
            else if (kind === "target") ruleEditor.target = value
            else if (kind === "ruleSet") ruleEditor.ruleProvider = value
            else if (kind === "subRule") ruleEditor.subRule = value
        })
        return route
    }
    Component {
        id: pickerComponent
        RulePickerPage {}
    }

    ProfileIdProvider {
        anchors.fill: parent
        profileId: root.profileId
        SheetProvider {
            anchors.fill: parent
            readonly property Item outer: Scopes.above(root, "sheet")
            type: outer ? outer.type : "sideSheet"
            pop: value => root.closeNow()
            Navigator {
                id: pages
                objectName: "rulePages"
                anchors.fill: parent
                clip: true
                pushEnter: motion.pushEnter
                pushExit: motion.pushExit
                popEnter: motion.popEnter
                popExit: motion.popExit
                home: Component {
                    RuleFormPage { editor: ruleEditor; sheet: root }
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
