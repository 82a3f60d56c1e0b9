import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantrel.Backup
import Vantrel.L10n
import Vantrel.Widgets

// Backup and restore: the bound WebDAV account with its reachability, the
// backups and restores on it and in local files, and the restore strategy.
// While one backup or restore runs the four rows are disabled.
CommonScaffold {
    id: page
    objectName: "backupAndRestoreView"
    title: L10n.texts.backupAndRestore
    isLoading: backup.busy
    scrollTarget: list
    readonly property alias model: backup

    BackupAndRestoreModel { id: backup }

    Component { id: formDialog; WebDAVFormDialog {} }
    Component { id: restoreDialog; RestoreOptionsDialog {} }
    Component { id: fileDialog; InputDialog {} }
    Component { id: strategyDialog; OptionsDialog {} }

    // The dialog the page opened last, until it is gone.
    property var shownDialog: null
    function show(component, properties) {
        properties.destroyOnClose = true
        const dialog = component.createObject(page, properties)
        dialog.open()
        page.shownDialog = dialog
        return dialog
    }
    function showForm(edit) { return show(formDialog, { edit: edit }) }
    // Asks what to restore, then restores from WebDAV or from a picked file.
    function askRestore(remote) {
        const dialog = show(restoreDialog, {})
        dialog.chosen.connect(option => remote ? backup.restoreOnWebDAV(option) : backup.restoreOnLocal(option))
        return dialog
    }
    function editFileName() {
        const dialog = show(fileDialog, { title: L10n.texts.file, value: backup.fileName, resetValue: "backup.zip",
                                          validator: text => backup.fileNameError(text) })
        dialog.submitted.connect(text => backup.submitFileName(text))
        return dialog
    }
    function chooseStrategy() {
        const dialog = show(strategyDialog, { title: L10n.texts.restoreStrategy, options: backup.restoreStrategies,
                                              value: backup.restoreStrategy,
                                              textBuilder: option => L10n.texts.lookupKey("restoreStrategy_" + option) })
        dialog.chosen.connect(value => backup.setRestoreStrategy(value))
        return dialog
    }

    component TonalButton: Button {
        Material.background: Scheme.secondaryContainer
        Material.foreground: Scheme.onSecondaryContainer
        Material.elevation: 0
    }
    component OperationRow: ListItem {
        width: parent ? parent.width : 0
        enabled: !backup.busy
        opacity: enabled ? 1 : 0.38
    }

    Flickable {
        id: list
        anchors.fill: parent
        contentHeight: sections.implicitHeight + 16
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: CommonScrollBar {}

        ColumnLayout {
            id: sections
            width: list.width
            spacing: 0

            ListSection {
                Layout.fillWidth: true
                isFirst: true
                separated: false
                title: L10n.texts.remote

                ListItem {
                    objectName: "bindRow"
                    visible: !backup.bound
                    width: parent.width
                    leading: MaterialIcon { name: "account_circle"; color: Scheme.onSurfaceVariant }
                    title: L10n.texts.noInfo
                    subtitle: L10n.texts.pleaseBindWebDAV
                    trailing: TonalButton {
                        objectName: "bindButton"
                        text: L10n.texts.bind
                        onClicked: page.showForm(false)
                    }
                }
                // The account: its name on one line, and whether the server answers.
                Item {
                    objectName: "accountRow"
                    visible: backup.bound
                    width: parent.width
                    implicitHeight: Math.max(72, accountLine.implicitHeight + 24)
                    RowLayout {
                        id: accountLine
                        anchors { fill: parent; leftMargin: 16; rightMargin: 16 }
                        spacing: 16
                        MaterialIcon {
                            name: "account_circle"
                            size: 24 * Theme.layoutScale
                            color: Scheme.onSurfaceVariant
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            TooltipText {
                                objectName: "accountName"
                                Layout.fillWidth: true
                                text: backup.user
                                font: Theme.bodyLarge
                                color: Scheme.onSurface
                            }
                            RowLayout {
                                spacing: 4
                                Label {
                                    text: L10n.texts.connectivity
                                    textFormat: Text.PlainText
                                    font: Theme.bodyMedium
                                    color: Scheme.onSurfaceVariant
                                }
                                StatusDot {
                                    objectName: "statusDot"
                                    status: backup.reachability
                                    upColor: backup.harmonized("#4CAF50", Scheme.primary)
                                }
                            }
                        }
                        TonalButton {
                            objectName: "editButton"
                            text: L10n.texts.edit
                            onClicked: page.showForm(true)
                        }
                    }
                }
                Item { visible: backup.bound; width: parent.width; implicitHeight: 4 }
                ListItem {
                    objectName: "fileRow"
                    visible: backup.bound
                    width: parent.width
                    title: L10n.texts.file
                    subtitle: backup.fileName
                    onTapped: page.editFileName()
                }
                OperationRow {
                    objectName: "remoteBackupRow"
                    visible: backup.bound
                    title: L10n.texts.backup
                    subtitle: L10n.texts.remoteBackupDesc
                    onTapped: backup.backupOnWebDAV()
                }
                OperationRow {
                    objectName: "remoteRestoreRow"
                    visible: backup.bound
                    title: L10n.texts.restore
                    subtitle: L10n.texts.restoreFromWebDAVDesc
                    onTapped: page.askRestore(true)
                }
            }
            ListSection {
                Layout.fillWidth: true
                separated: false
                title: L10n.texts.local
                OperationRow {
                    objectName: "localBackupRow"
                    title: L10n.texts.backup
                    subtitle: L10n.texts.localBackupDesc
                    onTapped: backup.backupOnLocal()
                }
                OperationRow {
                    objectName: "localRestoreRow"
                    title: L10n.texts.restore
                    subtitle: L10n.texts.restoreFromFileDesc
                    onTapped: page.askRestore(false)
                }
            }
            ListSection {
                Layout.fillWidth: true
                separated: false
                title: L10n.texts.options
                ListItem {
                    objectName: "strategyRow"
                    width: parent.width
                    title: L10n.texts.restoreStrategy
                    onTapped: page.chooseStrategy()
                    trailing: Button {
                        objectName: "strategyButton"
                        Material.background: Scheme.primary
                        Material.foreground: Scheme.onPrimary
                        Material.elevation: 0
                        text: L10n.texts.lookupKey("restoreStrategy_" + backup.restoreStrategy)
                        onClicked: page.chooseStrategy()
                    }
                }
            }
        }
    }
}
