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
            // Each section keeps its header, with rows or without.
            out.push({ header: L10n.texts.basicStrategy, section: "basic" })
            out.push({ name: "DIRECT", subtitle: "", section: "basic" })
            out.push({ name: "REJECT", subtitle: "", section: "basic" })
            out.push({ header: L10n.texts.ruleTarget, section: "groups" })
            for (const g of editor.groupTargets) out.push({ name: g.name, subtitle: g.subtitle, section: "groups" })
            out.push({ header: L10n.texts.proxies, section: "proxies" })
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
        const sameRow = i => i >= 0 && i < rows.length && rows[i].section === section && rows[i].header === undefined
        const first = !sameRow(index - 1)
        const last = !sameRow(index + 1)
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
            delegate: Item {
                id: entry
                required property int index
                required property var modelData
                readonly property bool isHeader: modelData.header !== undefined
                width: list.width
                height: isHeader ? sectionHeader.implicitHeight : choiceRow.implicitHeight
                InfoHeader {
                    id: sectionHeader
                    objectName: entry.isHeader ? "header_" + entry.modelData.section : ""
                    visible: entry.isHeader
                    width: list.width
                    info: ({ label: entry.isHeader ? entry.modelData.header : "" })
                }
                DecorationListItem {
                    id: choiceRow
                    readonly property var modelData: entry.modelData
                    visible: !entry.isHeader
                    objectName: entry.isHeader ? "" : "pick_" + modelData.name
                    x: 16
                    width: list.width - 32
                    title: entry.isHeader ? "" : modelData.name
                    subtitle: entry.isHeader ? "" : modelData.subtitle
                    isSelected: modelData.name === page.current
                    position: entry.isHeader ? "" : page.positionOf(entry.index)
                    trailing: MaterialIcon {
                        visible: choiceRow.modelData.name === page.current
                        name: "check"
                        size: 18
                        color: Scheme.primary
                    }
                    onPressed: BaseNavigator.pop(page, modelData.name)
                }
            }
        }
    }
}
