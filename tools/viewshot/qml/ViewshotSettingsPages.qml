import QtQuick
import QtQuick.Controls
import Vantrel.Widgets
import Vantrel.Settings
import Vantrel.L10n

// The settings editor pages for pictures, each on a navigator of its own and
// brought into the state the picture shows: "theme" (the palette dialog
// open), "hotkeyRecording" (Ctrl+Shift+A pressed in the recorder),
// "hotkeyConflict" (that combination confirmed for another action),
// "onDemandEmpty", "onDemand" (four names, one long), "scriptsEditor" (a
// script open in the editor) and "addedRules" (five rules, two selected).
Navigator {
    id: root
    property string page: "theme"

    home: {
        switch (root.page) {
        case "hotkeyRecording":
        case "hotkeyConflict": return hotKeys
        case "onDemandEmpty":
        case "onDemand": return onDemand
        case "scriptsEditor": return scriptsPage
        case "addedRules": return addedRules
        default: return theme
        }
    }
    Component { id: theme; ThemeView {} }
    Component { id: hotKeys; HotKeyView {} }
    Component { id: onDemand; OnDemandView {} }
    Component { id: scriptsPage; ScriptsView {} }
    Component { id: addedRules; AddedRulesView {} }

    // What a recorder saw of Ctrl+Shift+A.
    function pressCtrlShiftA(recorder) {
        recorder.keyPressed(Qt.Key_Control)
        recorder.keyPressed(Qt.Key_Shift)
        recorder.keyPressed(Qt.Key_A)
    }

    Timer {
        interval: 300
        running: true
        onTriggered: {
            const view = root.currentItem ? root.currentItem.page : null
            if (!view) return
            switch (root.page) {
            case "theme":
                view.settings.selectCell(2)
                view.showPalette()
                break
            case "hotkeyRecording": {
                const dialog = view.openRecorder("view")
                root.pressCtrlShiftA(dialog.recorder)
                break
            }
            case "hotkeyConflict": {
                const first = view.openRecorder("start")
                root.pressCtrlShiftA(first.recorder)
                first.confirm()
                const second = view.openRecorder("view")
                root.pressCtrlShiftA(second.recorder)
                second.confirm()
                break
            }
            case "onDemand":
                for (const name of ["Home-5G", "Office", "Cafe Corner Free Wi-Fi 2.4GHz #3", "Lab"])
                    view.names.submit(name, "", false)
                break
            case "scriptsEditor": {
                view.scripts.save("", "Rename proxies", "const main = (config) => {\n  return config;\n}")
                const text = "// Puts every proxy's region first.\nconst main = (config) => {\n"
                           + "  config.proxies = (config.proxies || []).map(p => ({ ...p, name: `[HK] ${p.name}` }));\n"
                           + "  return config;\n}"
                view.scripts.save("", "Add region prefix", text)
                view.openEditor(view.scripts.data(view.scripts.index(1, 0), 257))
                break
            }
            case "addedRules":
                seedRules(view)
                break
            }
        }
    }

    function seedRules(view) {
        const rules = [["DOMAIN-SUFFIX", "example.com", "DIRECT"], ["DOMAIN-KEYWORD", "ads", "REJECT"],
                       ["IP-CIDR", "10.0.0.0/8", "DIRECT"], ["DOMAIN", "intranet.example.org", "Proxy"],
                       ["GEOIP", "CN", "DIRECT"]]
        for (const rule of rules) {
            const dialog = view.openEditor("")
            const editor = dialog.editor
            editor.actionIndex = editor.actionTexts.indexOf(rule[0])
            editor.content = rule[1]
            editor.target = rule[2]
            editor.submit()
            dialog.close()
        }
        selectTimer.view = view
        selectTimer.start()
    }
    Timer {
        id: selectTimer
        property var view
        interval: 300
        onTriggered: {
            const rules = view.rulesModel
            rules.toggle(rules.data(rules.index(1, 0), 257))
            rules.toggle(rules.data(rules.index(3, 0), 257))
        }
    }
}
