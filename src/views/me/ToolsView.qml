import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.L10n
import Vantrel.Widgets
import Vantrel.Me
import Vantrel.Pages

// The "Me" page: the account and its subscription, the service's pages, the
// logs, the settings and, at its end, about, the version check and sign-out.
CommonScaffold {
    id: page
    objectName: "toolsView"
    title: L10n.texts.lookupKey("tools")
    readonly property alias model: tools
    readonly property alias rows: rowsModel

    MeRowsModel { id: rowsModel }
    ToolsViewModel { id: tools }

    Component { id: manageComponent; ManageSubscriptionPage {} }
    Component { id: feedbackComponent; FeedbackSheet {} }
    Component {
        id: modeSheetComponent
        AccelerationModeSheet {}
    }

    function openModeSheet(context) {
        let sheet = null
        sheet = BaseNavigator.showSheet(context, modeSheetComponent, {
            mode: tools.mode,
            choose: mode => {
                if (sheet) sheet.close(mode)
                tools.changeMode(mode)
            }
        })
        return sheet
    }

    function openFeedback(context) {
        return BaseNavigator.showSheet(context, feedbackComponent, {}, { isScrollControlled: true })
    }

    Flickable {
        id: list
        objectName: "toolsList"
        anchors.fill: parent
        contentHeight: column.implicitHeight + 20
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: CommonScrollBar {}

        ColumnLayout {
            id: column
            width: list.width
            spacing: 0

            AccountHeader {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.topMargin: 8
            }
            SubscriptionEntry {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.topMargin: 12
                onManage: BaseNavigator.push(page, manageComponent)
            }
            QuickActions {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.topMargin: 12
                Layout.bottomMargin: 8
                onBuy: MarlowenShop.open(page)
                onSupport: if (!tools.openSupport(page.Window.width))
                               BaseNavigator.push(page, ComponentCache.of(tools.supportPageSource()))
            }
            Repeater {
                model: rowsModel.serviceRows
                ToolsRow {
                    id: serviceRow
                    required property string modelData
                    Layout.fillWidth: true
                    rowId: modelData
                    rows: rowsModel
                    onTapped: if (rowId === "feedback") page.openFeedback(serviceRow)
                }
            }

            ListSection {
                Layout.fillWidth: true
                title: L10n.texts.settings
                Repeater {
                    model: rowsModel.settingsRows
                    ToolsRow {
                        id: settingRow
                        required property string modelData
                        width: parent ? parent.width : 0
                        rowId: modelData
                        rows: rowsModel
                        subtitle: rowId === "accelerationMode" ? tools.modeSummary
                                : rowId === "language" ? tools.languageLabel
                                : rows.subtitleKey(rowId) !== "" ? L10n.texts.lookupKey(rows.subtitleKey(rowId)) : ""
                        subtitleColor: rowId === "accelerationMode" && tools.mode === "direct" ? "#EF4444"
                                                                                            : Scheme.onSurfaceVariant
                        iconColor: rowId === "accelerationMode" && tools.mode === "direct" ? "#EF4444"
                                                                                         : Scheme.onSurfaceVariant
                        OptionsDelegate {
                            id: languageDelegate
                            title: L10n.texts.language
                            options: tools.languageOptions
                            value: tools.languageValue
                            textBuilder: option => tools.languageOptionLabel(option)
                            // Only a choice gets here: a dismissed dialog changes nothing.
                            onChanged: value => tools.chooseLanguage(value)
                        }
                        actionDelegate: rowId === "language" ? languageDelegate : null
                        onTapped: if (rowId === "accelerationMode") page.openModeSheet(settingRow)
                    }
                }
            }

            ListSection {
                Layout.fillWidth: true
                title: L10n.texts.other
                Repeater {
                    model: tools.otherRows
                    ToolsRow {
                        id: otherRow
                        required property string modelData
                        width: parent ? parent.width : 0
                        rowId: modelData
                        rows: rowsModel
                        subtitle: rowId === "version" ? tools.versionText : ""
                        titleColor: rowId === "signOut" ? Scheme.error : Scheme.onSurface
                        iconColor: rowId === "signOut" ? Scheme.error : Scheme.onSurfaceVariant
                        trailing: rowId === "version" ? checkingIndicator : null
                        BusyIndicator {
                            id: checkingIndicator
                            objectName: "versionChecking"
                            visible: tools.checking && otherRow.rowId === "version"
                            running: tools.checking
                            implicitWidth: 18
                            implicitHeight: 18
                            padding: 0
                        }
                        onTapped: {
                            if (rowId === "version") tools.checkVersion()
                            else if (rowId === "signOut") tools.signOut()
                        }
                    }
                }
            }
        }
    }
}
