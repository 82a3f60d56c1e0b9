import QtQuick
import Vantrel.Widgets
import Vantrel.Profiles

// The code editor over a profile, its find bar open on "proxy" at the second
// match, or (`folded`) with two blocks folded instead.
Navigator {
    id: navigator
    property bool folded: false
    home: Component {
        EditorPage {
            id: editor
            title: "Home subscription"
            language: "yaml"
            saveAction: (title, text) => {}
            content: "# A profile with comments, keys, strings and numbers\n"
                   + "mixed-port: 7890\nallow-lan: true\nmode: rule\nlog-level: info\n"
                   + "proxies:\n"
                   + "  - name: \"HK 01\"\n    type: ss\n    server: hk1.example.com\n    port: 443\n    udp: true\n"
                   + "  - {name: 'JP 02', type: trojan, server: jp2.example.com, port: 443}\n"
                   + "proxy-groups:\n  - name: Proxy\n    type: select\n    proxies: [HK 01, JP 02, DIRECT]\n"
                   + "  - name: Auto\n    type: url-test\n    url: http://www.gstatic.com/generate_204\n    interval: 300\n"
                   + "rules:\n  - DOMAIN-SUFFIX,example.com,Proxy  # the work sites\n  - GEOIP,CN,DIRECT\n  - MATCH,Proxy\n"
            Timer {
                interval: 100
                running: true
                onTriggered: {
                    if (navigator.folded) {
                        editor.textArea.toggleFold(6)
                        editor.textArea.toggleFold(16)
                        return
                    }
                    editor.openFind()
                    editor.editor.findPattern = "proxy"
                    editor.editor.findNext()
                    editor.findPanel.reveal()
                }
            }
        }
    }
}
