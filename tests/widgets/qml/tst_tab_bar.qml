import QtQuick
import QtTest
import Vantrel.Widgets

// The segmented control's disabled values: grey, and never reported, neither
// by a tap nor by the accessibility action.
Item {
    id: root
    width: 400
    height: 200

    Component {
        id: tabBar
        CommonTabBar {
            width: 300
            height: 40
            model: [{ value: "rule", text: "Rule" }, { value: "global", text: "Global" },
                    { value: "direct", text: "Direct" }]
            groupValue: "rule"
            disabledChildren: ["direct"]
        }
    }

    TestCase {
        name: "CommonTabBar"
        when: windowShown

        function labels(bar) {
            const out = []
            for (let i = 0; i < bar.children.length; ++i) {
                const label = findChild(bar.children[i], "segmentLabel")
                if (label) out.push(label)
            }
            return out
        }

        function test_aDisabledValueIsGreyAndNeverReported() {
            const bar = createTemporaryObject(tabBar, root)
            const chosen = []
            bar.valueChanged.connect(value => chosen.push(value))
            tryVerify(() => labels(bar).length === 3)
            wait(50)  // the segments are laid out at the first polish

            // The third segment is disabled: a tap reports nothing.
            mouseClick(bar, bar.width * 5 / 6, bar.height / 2)
            wait(300)
            compare(chosen, [])
            mouseClick(bar, bar.width / 2, bar.height / 2)
            tryCompare(chosen, "length", 1)
            compare(chosen[0], "global")

            const direct = labels(bar).find(l => l.text === "Direct")
            tryVerify(() => Qt.colorEqual(direct.color, Qt.rgba(122 / 255, 122 / 255, 122 / 255, 115 / 255)),
                      1000, "grey: " + direct.color)
            const global = labels(bar).find(l => l.text === "Global")
            verify(!Qt.colorEqual(global.color, direct.color))

            // Enabled again, it is reported like the others.
            bar.disabledChildren = []
            mouseClick(bar, bar.width * 5 / 6, bar.height / 2)
            tryCompare(chosen, "length", 2)
            compare(chosen[1], "direct")
        }
    }
}
