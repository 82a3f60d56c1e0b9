import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.L10n
import Vantrel.Widgets
import Vantrel.Overwrite

// One picker of the rule sheet ("type", "target", "ruleSet" or "subRule");
// a tap closes it with the row's value, the current one is checked.
AdaptiveSheetScaffold {
    id: page
    objectName: "rulePicker_" + kind
    property CustomRuleEditor editor
    property string kind: "type"
    readonly property string current: kind === "type" ? editor.typeName : kind === "target" ? editor.target
                                    : kind === "ruleSet" ? editor.ruleProvider : editor.subRule
    // Rows as { name, subtitle, section }.
    readonly property var rows: {
        const out = []
        if (kind === "type") {
            for (const t of editor.typeOptions) out.push({ name: t.name, subtitle: t.desc, section: "" })
        } else if (kind === "target") {
            out.push({ name: "DIRECT", subtitle: "", section: "basic" })
            out.push({ name: "REJECT", subtitle: "", section: "basic" })
            for (const g of editor.groupTargets) out.push({ name: g.name, subtitle: g.subtitle, section: "groups" })
            for (const p of editor.proxyTargets) out.push({ name: p.name, subtitle: p.subtitle, section: "proxies" })
        } else {
            for (const n of (kind === "ruleSet" ? editor.ruleSets : editor.subRules)) out.push({ name: n, subtitle: "", section: "" })
        }
        return out
    }
    title: kind === "type" ? L10n.texts.proxyType : kind === "target" ? L10n.texts.splitStrategy
         : kind === "ruleSet" ? L10n.texts.ruleSet : L10n.texts.subRule

    function positionOf(index) {
        const section = rows[index].section
        const first = index === 0 || rows[index - 1].section !== section
        const last = index === rows.length - 1 || rows[index + 1].section !== section
        return first && last ? "startAndEnd" : first ? "start" : last ? "end" : "middle"
    }

    Item {
        anchors.fill: parent
        NullStatus {
            anchors.fill: parent
            visible: page.rows.length === 0
            label: page.kind === "ruleSet" ? L10n.texts.proxyProvidersEmpty : L10n.texts.subRuleEmpty
        }
        ListView {
            id: list
            anchors.fill: parent
            model: page.rows
            clip: true
            bottomMargin: 16
            section.property: "section"
            section.delegate: InfoHeader {
                required property string section
                width: list.width
                visible: section !== ""
                height: section !== "" ? implicitHeight : 0
                info: ({ label: section === "basic" ? L10n.texts.basicStrategy
                              : section === "groups" ? L10n.texts.ruleTarget : L10n.texts.proxies })
            }
            delegate: DecorationListItem {
                required property int index
                required property var modelData
                objectName: "pick_" + modelData.name
                x: 16
                width: list.width - 32
                title: modelData.name
                subtitle: modelData.subtitle
                isSelected: modelData.name === page.current
                position: page.positionOf(index)
                trailing: MaterialIcon {
                    visible: modelData.name === page.current
                    name: "check"
                    size: 18
                    color: Scheme.primary
                }
                onPressed: BaseNavigator.pop(page, modelData.name)
            }
        }
    }
}
