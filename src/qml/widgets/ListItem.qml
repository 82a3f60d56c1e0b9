import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantrel.Widgets

// A settings row. Its `delegate` decides what a tap does: edit a text
// (InputDelegate), pick an option (OptionsDelegate), open a page
// (OpenDelegate), flip a switch (SwitchDelegate), pick a radio value
// (RadioDelegate); with none (or a plain Delegate) a tap sends `tapped`.
Item {
    id: listItem
    property Item leading: null
    // A Material icon given as `leading` takes this size, which grows with the text scale.
    property real leadingIconSize: 24 * Theme.layoutScale
    function sizeLeadingIcon() {
        if (leading && leading.materialIcon === true) leading.size = Qt.binding(() => listItem.leadingIconSize)
    }
    onLeadingChanged: sizeLeadingIcon()
    Component.onCompleted: sizeLeadingIcon()
    property string title
    property string subtitle
    property color titleColor: Scheme.onSurface
    property color subtitleColor: Scheme.onSurfaceVariant
    property Item trailing: null
    property Delegate delegate: null
    readonly property string kind: delegate ? delegate.kind : "plain"
    property real leftPadding: 16
    property real rightPadding: kind === "switch" ? 8 : 16
    property real topPadding: 0
    property real bottomPadding: 0
    property real horizontalTitleGap: 16
    property real minVerticalPadding: 12
    property real minTileHeight: subtitle !== "" ? 72 : 56
    // "center" or "top".
    property string tileTitleAlignment: "center"
    // The dialog or page the last tap opened.
    property var opened: null
    signal tapped()

    implicitWidth: content.item ? content.item.implicitWidth : 0
    implicitHeight: content.item ? content.item.implicitHeight : 0

    // What a tap on the row does; `container` is the open container around
    // the row of an OpenDelegate.
    function tap(container) {
        const d = listItem.delegate
        switch (listItem.kind) {
        case "input": {
            const dialog = inputDialog.createObject(listItem, {
                destroyOnClose: true, title: d.title, value: d.value, suffixText: d.suffixText,
                resetValue: d.resetValue, validator: d.validator })
            dialog.submitted.connect(text => d.changed(text))
            dialog.open()
            listItem.opened = dialog
            break
        }
        case "options": {
            // Made by URL: the options dialog's rows are ListItems themselves.
            const dialog = ComponentCache.of(Qt.resolvedUrl("OptionsDialog.qml")).createObject(listItem, {
                destroyOnClose: true, title: d.title, options: d.options, value: d.value,
                textBuilder: d.textBuilder })
            dialog.chosen.connect(value => d.changed(value))
            dialog.open()
            listItem.opened = dialog
            break
        }
        case "open":
            if (ViewEnvironment.mobileView && container) {
                container.openContainer()
                listItem.opened = container
            } else {
                // Pushed as a whole page even where a side sheet would fit.
                const options = { forcePage: true, blur: d.blur }
                if (d.maxWidth !== undefined) options.maxWidth = d.maxWidth
                const route = BaseNavigator.showExtend(listItem, d.page, d.pageProperties, options)
                if (route) route.closed.connect(result => listItem.deliver(result))
                listItem.opened = route
            }
            break
        case "switch":
            d.changed(!d.value)
            break
        case "radio":
            d.tapped()
            break
        default:
            listItem.tapped()
        }
    }

    function deliver(result) {
        if (result !== undefined && result !== null) listItem.delegate.changed(result)
    }

    Component { id: inputDialog; InputDialog {} }

    Loader {
        id: content
        anchors.fill: parent
        sourceComponent: listItem.kind === "open" ? openRow : tile
    }

    Component {
        id: openRow
        OpenContainer {
            closedBuilder: tile
            openBuilder: listItem.delegate ? listItem.delegate.page : null
            openProperties: listItem.delegate ? listItem.delegate.pageProperties : ({})
            onClosed: result => listItem.deliver(result)
        }
    }

    Component {
        id: tile
        ItemDelegate {
            id: tileButton
            objectName: "listTile"
            // Set by the open container around the row.
            property var container
            readonly property Item radioGroup: Scopes.above(listItem, "radioGroup")
            leftPadding: listItem.leftPadding
            rightPadding: listItem.rightPadding
            topPadding: listItem.topPadding + listItem.minVerticalPadding
            bottomPadding: listItem.bottomPadding + listItem.minVerticalPadding
            implicitHeight: Math.max(listItem.minTileHeight, implicitContentHeight + topPadding + bottomPadding)
            onClicked: listItem.tap(tileButton.container)

            contentItem: RowLayout {
                spacing: 0
                // Each row makes only the control its kind shows.
                Loader {
                    active: listItem.kind === "radio"
                    visible: active
                    Layout.alignment: listItem.tileTitleAlignment === "top" ? Qt.AlignTop : Qt.AlignVCenter
                    sourceComponent: RadioButton {
                        id: radio
                        objectName: "listRadio"
                        padding: 0
                        implicitWidth: indicator.implicitWidth
                        implicitHeight: indicator.implicitHeight
                        checked: listItem.kind === "radio" && tileButton.radioGroup !== null
                                 && tileButton.radioGroup.groupValue === listItem.delegate.value
                        onClicked: {
                            radio.checked = Qt.binding(() => listItem.kind === "radio" && tileButton.radioGroup !== null
                                                       && tileButton.radioGroup.groupValue === listItem.delegate.value)
                            listItem.tap(null)
                        }
                    }
                }
                Item {
                    visible: listItem.leading !== null && listItem.kind !== "radio"
                    Layout.alignment: listItem.tileTitleAlignment === "top" ? Qt.AlignTop : Qt.AlignVCenter
                    implicitWidth: listItem.leading ? listItem.leading.implicitWidth : 0
                    implicitHeight: listItem.leading ? listItem.leading.implicitHeight : 0
                    data: listItem.leading && listItem.kind !== "radio" ? [listItem.leading] : []
                }
                Item {
                    visible: listItem.kind === "radio" || listItem.leading !== null
                    implicitWidth: listItem.horizontalTitleGap
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.alignment: listItem.tileTitleAlignment === "top" ? Qt.AlignTop : Qt.AlignVCenter
                    spacing: 0
                    Label {
                        objectName: "listTitle"
                        Layout.fillWidth: true
                        text: listItem.title
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Theme.bodyLarge
                        color: listItem.titleColor
                    }
                    Label {
                        Layout.fillWidth: true
                        visible: listItem.subtitle !== ""
                        text: listItem.subtitle
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Theme.bodyMedium
                        color: listItem.subtitleColor
                    }
                }
                Item {
                    visible: listItem.trailing !== null || listItem.kind === "switch"
                    implicitWidth: 16
                }
                Item {
                    visible: listItem.trailing !== null && listItem.kind !== "switch"
                    implicitWidth: listItem.trailing ? listItem.trailing.implicitWidth : 0
                    implicitHeight: listItem.trailing ? listItem.trailing.implicitHeight : 0
                    data: listItem.trailing && listItem.kind !== "switch" ? [listItem.trailing] : []
                }
                Loader {
                    active: listItem.kind === "switch"
                    visible: active
                    sourceComponent: Switch {
                        id: toggle
                        objectName: "listSwitch"
                        checked: listItem.kind === "switch" && listItem.delegate.value
                        onToggled: {
                            const value = toggle.checked
                            toggle.checked = Qt.binding(() => listItem.kind === "switch" && listItem.delegate.value)
                            listItem.delegate.changed(value)
                        }
                    }
                }
            }
        }
    }
}
