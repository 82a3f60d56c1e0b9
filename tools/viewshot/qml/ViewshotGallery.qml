import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Widgets

// The base view components in their states, for a person to look at.
Item {
    id: gallery

    CommonScaffold {
        id: scaffold
        anchors.fill: parent
        title: "Components"
        isLoading: true
        searchState: ({ "autoAddSearch": true, "query": null })
        actions: [ ToolButton { contentItem: MaterialIcon { name: "tune"; color: Scheme.onSurfaceVariant } } ]
        floatingActionButton: CommonFloatingActionButton { iconName: "add"; label: "Add profile" }
        Component.onCompleted: {
            addKeyword("hong kong")
            addKeyword("<b>markup</b> stays text")
        }

        Flickable {
            anchors.fill: parent
            contentHeight: column.implicitHeight + 32
            clip: true

            ColumnLayout {
                id: column
                x: 16
                width: parent.width - 32
                spacing: 16

                Label { text: "Cards"; font: Theme.titleMedium; color: Scheme.onSurface }
                GridLayout {
                    columns: 4
                    columnSpacing: 12
                    rowSpacing: 12
                    Repeater {
                        model: [
                            { type: "plain", selected: false, warning: false, text: "plain" },
                            { type: "plain", selected: true, warning: false, text: "plain · selected" },
                            { type: "plain", selected: false, warning: true, text: "plain · warning" },
                            { type: "plain", selected: true, warning: true, text: "plain · selected · warning" },
                            { type: "filled", selected: false, warning: false, text: "filled" },
                            { type: "filled", selected: true, warning: false, text: "filled · selected" },
                            { type: "filled", selected: false, warning: true, text: "filled · warning" },
                            { type: "filled", selected: true, warning: true, text: "filled · selected · warning" }
                        ]
                        CommonCard {
                            id: card
                            required property var modelData
                            Layout.preferredWidth: 220
                            Layout.preferredHeight: Theme.ap(64)
                            type: modelData.type
                            isSelected: modelData.selected
                            isWarning: modelData.warning
                            Row {
                                anchors.centerIn: parent
                                width: Math.min(implicitWidth, card.width - 16)
                                spacing: 8
                                MaterialIcon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: "dns"
                                    size: 20
                                    color: card.isWarning ? Scheme.error : Scheme.primary
                                }
                                Label {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: Math.min(implicitWidth, card.width - 44)
                                    elide: Text.ElideRight
                                    text: card.modelData.text
                                    font: Theme.bodyMedium
                                    color: card.foreground
                                }
                            }
                        }
                    }
                }

                Label { text: "Info views"; font: Theme.titleMedium; color: Scheme.onSurface }
                RowLayout {
                    spacing: 12
                    CommonCard {
                        Layout.preferredWidth: 300
                        Layout.preferredHeight: 130
                        info: ({ label: "Subscription with a very long name that is cut", iconName: "cloud" })
                        SubscriptionInfoView {
                            x: Theme.mAp(16)
                            y: 8
                            width: parent.width - 2 * Theme.mAp(16)
                            subscriptionInfo: ({ upload: 3.2e9, download: 21.5e9, total: 100 * 1024 * 1024 * 1024,
                                                 expire: 1830000000 })
                        }
                    }
                    CommonCard {
                        Layout.preferredWidth: 300
                        Layout.preferredHeight: 130
                        type: "filled"
                        info: ({ label: "Unlimited time", iconName: "all_inclusive" })
                        SubscriptionInfoView {
                            x: Theme.mAp(16)
                            y: 8
                            width: parent.width - 2 * Theme.mAp(16)
                            subscriptionInfo: ({ upload: 512 * 1024 * 1024, download: 0, total: 1024 * 1024 * 1024,
                                                 expire: 0 })
                        }
                    }
                    MoreActionButton {
                        Layout.preferredWidth: 300
                        label: "Override rules"
                    }
                }

                Label { text: "Chips and check boxes"; font: Theme.titleMedium; color: Scheme.onSurface }
                Flow {
                    Layout.fillWidth: true
                    spacing: 8
                    CommonChip { label: "action"; avatar: "bolt" }
                    CommonChip { label: "delete"; type: "delete" }
                    CommonChip { label: "<img src=x> name"; type: "delete" }
                    CommonCheckBox { checked: true }
                    CommonCheckBox { checked: false }
                }

                Label { text: "Type scale"; font: Theme.titleMedium; color: Scheme.onSurface }
                Repeater {
                    model: ["titleLarge", "titleMedium", "titleSmall", "bodyLarge", "bodyMedium", "bodySmall",
                            "labelLarge", "labelMedium", "labelSmall"]
                    Label {
                        required property string modelData
                        text: modelData + " · The quick brown fox"
                        font: Theme.font(modelData)
                        lineHeightMode: Text.FixedHeight
                        lineHeight: Theme.lineHeight(modelData)
                        color: Scheme.onSurface
                    }
                }
                Label {
                    text: "JetBrainsMono · 0123456789 {}[]"
                    font.family: Theme.monoFamily
                    font.pixelSize: Theme.bodyMedium.pixelSize
                    color: Scheme.onSurfaceVariant
                }
                EmojiText {
                    Layout.fillWidth: true
                    Layout.preferredHeight: Theme.lineHeight("bodyLarge") + 4
                    plainText: "🇭🇰 Hong Kong 01 · 🚀 fast · <img src=x> stays text ✅"
                    font: Theme.bodyLarge
                    color: Scheme.onSurface
                }
            }
        }
    }
}
