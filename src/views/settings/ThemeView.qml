import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantrel.Settings
import Vantrel.Widgets
import Vantrel.L10n

// The theme page: mode, primary colour and scheme variant, pure black, text
// scale. Every change goes straight into the theme settings.
BaseScaffold {
    id: page
    objectName: "themeView"
    title: L10n.texts.theme
    scrollTarget: flick
    readonly property alias settings: settings
    readonly property alias colorGrid: grid

    ThemeSettingsModel { id: settings }

    // While a colour is marked for deletion, back only ends the deletion.
    CommonPopScope {
        onPop: function() { return !settings.back() }
    }

    // The dialog or question shown last, for tests and pictures.
    property var shownDialog: null

    function showPalette() {
        const dialog = paletteComponent.createObject(page, { startColor: settings.paletteStartColor(), destroyOnClose: true })
        dialog.answered.connect(colour => { if (colour !== undefined) settings.addColor(colour) })
        dialog.open()
        shownDialog = dialog
        return dialog
    }
    function ask(text, action) {
        const question = questionComponent.createObject(page, { text: text, destroyOnClose: true })
        question.answered.connect(confirmed => { if (confirmed) action() })
        question.open()
        shownDialog = question
        return question
    }
    function confirmDelete() { return ask(L10n.texts.deleteTip(L10n.texts.colorSchemes), () => settings.deleteMarked()) }
    function confirmReset() { return ask(L10n.texts.resetTip, () => settings.reset()) }
    function chooseVariant() {
        const dialog = variantComponent.createObject(page, { destroyOnClose: true })
        dialog.open()
        shownDialog = dialog
        return dialog
    }

    Component { id: paletteComponent; PaletteDialog {} }
    Component { id: questionComponent; MessageDialog {} }
    Component {
        id: variantComponent
        OptionsDialog {
            title: L10n.texts.colorSchemes
            options: settings.schemeVariants
            value: settings.schemeVariant
            textBuilder: option => L10n.texts.lookupKey(option + "Scheme")
            onChosen: value => settings.schemeVariant = value
        }
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: items.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.DragOverBounds
        ScrollBar.vertical: CommonScrollBar {}

        Column {
            id: items
            width: flick.width
            spacing: 16

            // Theme mode
            ItemCard {
                objectName: "themeModeItem"
                label: L10n.texts.themeMode
                iconName: "brightness_6"
                Flickable {
                    width: parent.width
                    height: 56
                    contentWidth: modes.implicitWidth + 32
                    flickableDirection: Flickable.HorizontalFlick
                    clip: true
                    Row {
                        id: modes
                        x: 16
                        height: parent.height
                        spacing: 16
                        Repeater {
                            model: [
                                { mode: "system", icon: "brightness_auto", label: L10n.texts.auto },
                                { mode: "light", icon: "light_mode", label: L10n.texts.light },
                                { mode: "dark", icon: "dark_mode", label: L10n.texts.dark }
                            ]
                            CommonCard {
                                id: modeCard
                                required property var modelData
                                objectName: "themeMode_" + modelData.mode
                                type: "plain"
                                height: 56
                                width: modeRow.implicitWidth + 32
                                isSelected: settings.themeMode === modelData.mode
                                onPressed: settings.themeMode = modeCard.modelData.mode
                                Row {
                                    id: modeRow
                                    anchors.centerIn: parent
                                    spacing: 8
                                    MaterialIcon { name: modeCard.modelData.icon; color: modeCard.iconColor; anchors.verticalCenter: parent.verticalCenter }
                                    Label {
                                        text: modeCard.modelData.label
                                        textFormat: Text.PlainText
                                        color: Scheme.onSurface
                                        anchors.verticalCenter: parent.verticalCenter
                                    }
                                }
                            }
                        }
                    }
                }
            }

            // Primary colour
            ItemCard {
                objectName: "primaryColorItem"
                label: L10n.texts.themeColor
                iconName: "palette"
                headerActions: [
                    Button {
                        id: schemeVariantButton
                        objectName: "schemeVariantButton"
                        // The theme's own roles: readable in both modes.
                        Material.background: Scheme.primary
                        contentItem: Label {
                            text: schemeVariantButton.text
                            textFormat: Text.PlainText
                            font: Theme.labelLarge
                            color: Scheme.onPrimary
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                        visible: !settings.deleting
                        highlighted: true
                        text: L10n.texts.lookupKey(settings.schemeVariant + "Scheme")
                        onClicked: page.chooseVariant()
                    },
                    RoundButton {
                        objectName: "themeResetButton"
                        visible: !settings.deleting && !settings.isDefault
                        Material.background: Scheme.secondaryContainer
                        contentItem: MaterialIcon { name: "replay"; size: 20; color: Scheme.onSecondaryContainer }
                        onClicked: page.confirmReset()
                    },
                    Button {
                        id: cancelDeletionButton
                        objectName: "cancelDeletionButton"
                        // The theme's own roles: readable in both modes.
                        Material.background: Scheme.primary
                        contentItem: Label {
                            text: cancelDeletionButton.text
                            textFormat: Text.PlainText
                            font: Theme.labelLarge
                            color: Scheme.onPrimary
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                        visible: settings.deleting
                        highlighted: true
                        text: L10n.texts.cancel
                        onClicked: settings.cancelDeletion()
                    }
                ]
                Item {
                    id: gridBox
                    width: parent.width
                    height: grid.implicitHeight
                    // Cells of the computed side fill rows of `columns`.
                    Flow {
                        id: grid
                        objectName: "colorGrid"
                        x: 16
                        width: parent.width - 32
                        readonly property real cellSide: Math.floor(settings.gridCellSide(width) * 100) / 100
                        readonly property int columns: settings.gridColumns(width)
                        spacing: 16
                        Repeater {
                            id: cellRepeater
                            model: settings.cells
                            EffectGestureDetector {
                                id: cell
                                required property var modelData
                                required property int index
                                objectName: "colorCell" + index
                                width: grid.cellSide
                                height: grid.cellSide
                                onLongPressed: settings.markCell(index)
                                ColorSchemeBox {
                                    anchors.fill: parent
                                    primaryColor: cell.modelData.color
                                    none: cell.modelData.none
                                    isSelected: cell.modelData.selected
                                    onPressed: settings.selectCell(cell.index)
                                }
                                RoundButton {
                                    objectName: "deleteColorButton"
                                    visible: cell.modelData.marked
                                    anchors.centerIn: parent
                                    padding: 12
                                    Material.background: Scheme.secondaryContainer
                                    contentItem: MaterialIcon { name: "delete"; size: 30; color: Scheme.primary }
                                    onClicked: page.confirmDelete()
                                }
                            }
                        }
                        Item {
                            objectName: "addColorCell"
                            visible: !settings.deleting
                            width: grid.cellSide
                            height: grid.cellSide
                            RoundButton {
                                objectName: "addColorButton"
                                anchors.fill: parent
                                anchors.margins: 4
                                radius: 16
                                Material.background: Scheme.secondaryContainer
                                contentItem: Item {
                                    MaterialIcon { anchors.centerIn: parent; name: "add"; size: 32; color: Scheme.primary }
                                }
                                onClicked: page.showPalette()
                            }
                        }
                    }
                }
            }

            // Pure black
            SwitchRow {
                objectName: "pureBlackItem"
                leading: MaterialIcon { name: "contrast"; color: Scheme.onSurfaceVariant }
                title: L10n.texts.pureBlackMode
                value: settings.pureBlack
                onToggledTo: value => settings.pureBlack = value
            }

            // Text scale
            Column {
                width: items.width
                spacing: 8
                SwitchRow {
                    objectName: "textScaleItem"
                    leading: MaterialIcon { name: "text_fields"; color: Scheme.onSurfaceVariant }
                    title: L10n.texts.textScale
                    value: settings.textScaleEnabled
                    onToggledTo: value => settings.textScaleEnabled = value
                }
                RowLayout {
                    x: 16
                    width: parent.width - 32
                    spacing: 32
                    DisabledMask {
                        Layout.fillWidth: true
                        implicitHeight: slider.implicitHeight
                        disabled: !settings.textScaleEnabled
                        ActivateBox {
                            anchors.fill: parent
                            active: settings.textScaleEnabled
                            Slider {
                                id: slider
                                objectName: "textScaleSlider"
                                anchors.fill: parent
                                padding: 0
                                from: 0.8
                                to: 1.4
                                value: settings.textScale
                                onMoved: settings.textScale = value
                            }
                        }
                    }
                    Label {
                        objectName: "textScaleLabel"
                        text: settings.textScaleLabel
                        textFormat: Text.PlainText
                        font: Theme.titleMedium
                        color: Scheme.onSurface
                    }
                }
            }
        }
    }
}
