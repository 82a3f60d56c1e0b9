import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Widgets

// The animated boxes, effects, scrolling and text utilities, each in a state
// that shows what it does, for a person to look at. Switches are drawn when
// they have ended, the page transition halfway, so pictures stay the same.
Rectangle {
    id: gallery
    color: Scheme.surface

    component Caption: Label {
        font: Theme.labelMedium
        color: Scheme.onSurfaceVariant
        textFormat: Text.PlainText
    }
    component Tile: Rectangle {
        default property alias content: body.data
        property string title
        Layout.preferredWidth: 236
        Layout.preferredHeight: 150
        radius: 12
        color: Scheme.surfaceContainerLow
        border.color: Scheme.outlineVariant
        Caption { x: 12; y: 8; width: parent.width - 24; elide: Text.ElideRight; text: parent.title }
        Item {
            id: body
            x: 12
            y: 8 + Theme.lineHeight("labelMedium") + 6
            width: parent.width - 24
            height: parent.height - y - 10
        }
    }

    Component { id: delayText; Label { text: "128 ms"; font: Theme.titleMedium; color: Scheme.primary } }
    Component { id: addButton; CommonFloatingActionButton { iconName: "pause" } }
    Component { id: loadingCover; Rectangle { color: Scheme.surfaceContainerHigh; radius: 8
        CommonCircleLoading { anchors.centerIn: parent } } }

    GridLayout {
        x: 16
        y: 16
        columns: 4
        columnSpacing: 12
        rowSpacing: 12

        Tile {
            title: "FadeBox · FadeThroughBox"
            Column {
                spacing: 8
                FadeBox { width: 200; height: 40; key: "loading"; sourceComponent: loadingCover }
                FadeThroughBox { width: 200; height: 30; key: "delay"; sourceComponent: delayText }
            }
        }
        Tile {
            title: "FadeRotationScaleBox · FloatLayout"
            FloatLayout {
                anchors.fill: parent
                Label { text: "Logs"; font: Theme.bodyMedium; color: Scheme.onSurface }
                floatingWidget: FloatWrapper {
                    FadeRotationScaleBox { width: 56; height: 56; key: "pause"; sourceComponent: addButton }
                }
            }
        }
        Tile {
            title: "ActivateBox · DisabledMask"
            Column {
                spacing: 4
                Row {
                    spacing: 8
                    Switch { id: scaleSwitch; checked: false }
                    Label { anchors.verticalCenter: parent.verticalCenter; text: "Text scale"; font: Theme.bodyMedium
                            color: Scheme.onSurface }
                }
                ActivateBox {
                    active: scaleSwitch.checked
                    width: 200
                    height: 40
                    DisabledMask {
                        disabled: !scaleSwitch.checked
                        width: 200
                        height: 40
                        Slider { width: 200; value: 0.6 }
                    }
                }
            }
        }
        Tile {
            title: "TooltipText"
            Column {
                spacing: 12
                TooltipText { width: 200; text: "Fits: Hong Kong 01"; font: Theme.bodyMedium; color: Scheme.onSurface }
                TooltipText {
                    id: squeezed
                    y: 40
                    width: 120
                    text: "A subscription whose name is much too long <b>as text</b>"
                    font: Theme.bodyMedium
                    color: Scheme.onSurface
                    // Only once laid out does it know it does not fit: asked
                    // again until it shows.
                    Timer { interval: 300; running: !squeezed.tooltipShown; repeat: true; onTriggered: squeezed.showTooltip() }
                }
            }
        }

        Tile {
            title: "BackdropBlur header"
            Layout.columnSpan: 2
            Layout.preferredWidth: 484
            clip: true
            Item {
                anchors.fill: parent
                ListView {
                    id: blurredList
                    anchors.fill: parent
                    contentY: 18
                    model: 8
                    interactive: false
                    delegate: Rectangle {
                        width: ListView.view.width
                        height: 28
                        color: index % 2 ? Scheme.secondaryContainer : Scheme.tertiaryContainer
                        Label { x: 8; anchors.verticalCenter: parent.verticalCenter; text: "Connection " + (index + 1)
                                font: Theme.bodyMedium; color: Scheme.onSurface }
                    }
                }
                BackdropBlur {
                    width: parent.width
                    height: 40
                    source: blurredList
                    sigma: 12
                    Rectangle { anchors.fill: parent; color: Scheme.surfaceContainerLow; opacity: 0.6 }
                    Label { x: 8; anchors.verticalCenter: parent.verticalCenter; text: "Floating header"
                            font: Theme.titleMedium; color: Scheme.onSurface }
                }
            }
        }
        Tile {
            title: "CommonScrollBar"
            ListView {
                anchors.fill: parent
                clip: true
                model: 30
                contentY: 120
                delegate: Label { text: "Rule " + (index + 1); font: Theme.bodyMedium; color: Scheme.onSurface
                                  height: Theme.lineHeight("bodyMedium"); lineHeightMode: Text.FixedHeight
                                  lineHeight: Theme.lineHeight("bodyMedium") }
                ScrollBar.vertical: CommonScrollBar { thumbVisibility: true; trackVisibility: true }
            }
        }
        Tile {
            title: "CommonPageTransition"
            clip: true
            CommonPageTransition {
                anchors.fill: parent
                animation: 0.6
                Rectangle {
                    anchors.fill: parent
                    color: Scheme.surfaceContainerHighest
                    Label { anchors.centerIn: parent; text: "Entering page"; font: Theme.bodyMedium; color: Scheme.onSurface }
                }
            }
        }

        Tile {
            title: "Chips and icons at the text scale"
            Layout.columnSpan: 2
            Layout.preferredWidth: 484
            Flow {
                anchors.fill: parent
                spacing: 8
                CommonChip { label: "action"; avatar: "bolt" }
                CommonChip { label: "delete"; type: "delete" }
                CommonExpandIcon { expand: true; color: Scheme.onSurfaceVariant }
                CommonExpandIcon { expand: false; color: Scheme.onSurfaceVariant }
            }
        }
        Tile {
            title: "中文 · 日本語"
            Layout.columnSpan: 2
            Layout.preferredWidth: 484
            Column {
                spacing: 4
                Repeater {
                    model: [["titleMedium", "香港 01 · 节点延迟 128 ms"], ["bodyMedium", "東京のノード · ひらがな カタカナ 漢字"],
                            ["bodySmall", "订阅流量 3.2 GB / 100 GB · 有効期限 2028-01-01"]]
                    Label {
                        required property var modelData
                        text: modelData[1]
                        font: Theme.font(modelData[0])
                        lineHeightMode: Text.FixedHeight
                        lineHeight: Theme.lineHeight(modelData[0])
                        color: Scheme.onSurface
                    }
                }
            }
        }
    }
}
