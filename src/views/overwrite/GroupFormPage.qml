import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantrel.L10n
import Vantrel.Widgets
import Vantrel.Overwrite

// The form of one custom group: every row edits the working copy; the check
// saves it and closes the sheet.
AdaptiveSheetScaffold {
    id: page
    objectName: "groupFormPage"
    property ProxyGroupEditor editor
    property Item sheet
    title: editor.isNew ? L10n.texts.addProxyGroup : L10n.texts.editProxyGroup
    scrollTarget: flick

    function save() { if (editor.save()) sheet.closeNow() }
    // The titled choice of the five types; closed without a choice, nothing changes.
    function showTypeOptions() {
        const dialog = typeDialog.createObject(page, { value: editor.typeName })
        dialog.open()
        return dialog
    }
    Component {
        id: typeDialog
        OptionsDialog {
            objectName: "groupTypeDialog"
            title: L10n.texts.proxyType
            destroyOnClose: true
            options: page.editor.typeOptions
            onChosen: value => page.editor.typeIndex = page.editor.typeOptions.indexOf(value)
        }
    }

    actions: [
        ToolButton {
            objectName: "saveGroupButton"
            contentItem: MaterialIcon { name: "check"; color: Scheme.onSurfaceVariant }
            onClicked: page.save()
        }
    ]

    component FormRow: DecorationListItem {
        Layout.fillWidth: true
        implicitHeight: Theme.lineHeight("bodyLarge") + 32
    }
    component Field: TextField {
        property string initial
        Layout.preferredWidth: 180
        horizontalAlignment: TextInput.AlignRight
        background: null
        placeholderText: L10n.texts.optional
        text: initial
    }
    component Section: Label {
        Layout.topMargin: 16
        Layout.bottomMargin: 4
        Layout.leftMargin: 8
        font: Theme.titleSmall
        color: Scheme.primary
    }
    component Counter: Rectangle {
        id: counter
        property int value
        implicitWidth: Math.max(32, countText.implicitWidth + 12)
        implicitHeight: Theme.lineHeight("bodySmall") + 6
        radius: 14
        color: Scheme.secondaryContainer
        Label { id: countText; anchors.centerIn: parent; text: counter.value; font: Theme.bodySmall; color: Scheme.onSecondaryContainer }
    }
    component Arrow: MaterialIcon { name: "arrow_forward_ios"; size: 16; color: Scheme.onSurfaceVariant }

    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: column.implicitHeight + 20
        clip: true
        ColumnLayout {
            id: column
            x: 16
            width: flick.width - 32
            spacing: 0
            Section { text: L10n.texts.general }
            FormRow {
                position: "start"
                title: L10n.texts.name
                trailing: Field {
                    objectName: "nameField"
                    initial: page.editor.name
                    placeholderText: L10n.texts.inputProxyGroupName
                    onTextEdited: page.editor.name = text
                    onAccepted: page.save()
                }
            }
            FormRow {
                objectName: "typeRow"
                position: "middle"
                title: L10n.texts.proxyType
                onPressed: page.showTypeOptions()
                trailing: Label { text: page.editor.typeName; color: Scheme.onSurfaceVariant }
            }
            FormRow {
                objectName: "iconRow"
                position: "middle"
                title: L10n.texts.icon
                onPressed: page.sheet.openIcon()
                trailing: RowLayout {
                    Label {
                        Layout.maximumWidth: 180
                        text: page.editor.icon !== "" ? page.editor.icon : L10n.texts.optional
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: page.editor.iconAbsent ? Scheme.outline : Scheme.onSurfaceVariant
                    }
                    Arrow {}
                }
            }
            FormRow {
                position: "middle"
                title: L10n.texts.hideFromList
                onPressed: page.editor.hidden = !page.editor.hidden
                trailing: Switch { checked: page.editor.hidden; onToggled: page.editor.hidden = checked }
            }
            FormRow {
                position: "end"
                title: L10n.texts.disableUDP
                onPressed: page.editor.disableUDP = !page.editor.disableUDP
                trailing: Switch { checked: page.editor.disableUDP; onToggled: page.editor.disableUDP = checked }
            }

            Section { text: L10n.texts.proxies }
            FormRow {
                objectName: "proxiesRow"
                position: "start"
                title: L10n.texts.selectProxies
                isWarning: !page.editor.proxiesValid
                onPressed: page.sheet.openNames("proxies")
                trailing: RowLayout {
                    InfoMessageButton { visible: !page.editor.proxiesValid; message: L10n.texts.proxyDetectedAbnormal }
                    MaterialIcon {
                        visible: page.editor.proxiesValid && page.editor.includeAllProxies
                        name: "check_circle"; size: Theme.ap(20); color: Scheme.primary
                    }
                    Counter { visible: page.editor.proxiesValid && !page.editor.includeAllProxies; value: page.editor.proxies.length }
                    Arrow {}
                }
            }
            FormRow {
                objectName: "providersRow"
                position: "middle"
                title: L10n.texts.selectProxyProviders
                isWarning: !page.editor.useValid
                onPressed: page.sheet.openNames("use")
                trailing: RowLayout {
                    InfoMessageButton { visible: !page.editor.useValid; message: L10n.texts.proxyProviderDetectedAbnormal }
                    MaterialIcon {
                        visible: page.editor.useValid && page.editor.includeAllProviders
                        name: "check_circle"; size: Theme.ap(20); color: Scheme.primary
                    }
                    Counter { visible: page.editor.useValid && !page.editor.includeAllProviders; value: page.editor.use.length }
                    Arrow {}
                }
            }
            FormRow {
                position: "middle"
                title: L10n.texts.proxyFilter
                trailing: Field { initial: page.editor.filter; onTextEdited: page.editor.filter = text }
            }
            FormRow {
                position: "middle"
                title: L10n.texts.excludeProxyFilter
                trailing: Field { initial: page.editor.excludeFilter; onTextEdited: page.editor.excludeFilter = text }
            }
            FormRow {
                position: "middle"
                title: L10n.texts.excludeType
                trailing: Field { initial: page.editor.excludeType; onTextEdited: page.editor.excludeType = text }
            }
            FormRow {
                position: "end"
                title: L10n.texts.expectedStatus
                trailing: Field { initial: page.editor.expectedStatus; onTextEdited: page.editor.expectedStatus = text }
            }

            Section { text: L10n.texts.other }
            FormRow {
                position: "start"
                title: L10n.texts.testUrl
                trailing: Field {
                    initial: page.editor.url
                    inputMethodHints: Qt.ImhUrlCharactersOnly
                    onTextEdited: page.editor.url = text
                }
            }
            FormRow {
                position: "middle"
                title: L10n.texts.maxFailedTimes
                trailing: Field {
                    initial: page.editor.maxFailedTimes
                    validator: RegularExpressionValidator { regularExpression: /[0-9]*/ }
                    onTextEdited: page.editor.maxFailedTimes = text
                }
            }
            FormRow {
                position: "middle"
                title: L10n.texts.testWhenUsed
                onPressed: page.editor.lazy = !page.editor.lazy
                trailing: Switch { checked: page.editor.lazy; onToggled: page.editor.lazy = checked }
            }
            FormRow {
                position: "end"
                title: L10n.texts.testInterval
                trailing: Field {
                    initial: page.editor.interval
                    validator: RegularExpressionValidator { regularExpression: /[0-9]*/ }
                    onTextEdited: page.editor.interval = text
                }
            }

            Section { visible: !page.editor.isNew; text: L10n.texts.action }
            FormRow {
                objectName: "deleteGroupRow"
                visible: !page.editor.isNew
                position: "startAndEnd"
                title: L10n.texts["delete"]
                titleColor: Scheme.error
                onPressed: page.editor.deleteGroup()
            }
        }
    }
}
