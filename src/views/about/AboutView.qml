import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.L10n
import Vantrel.Widgets
import Vantrel.Pages
import Vantrel.About

// The app's name, version and tagline, and the ways to reach the service.
// Five quick taps on the header turn developer mode on.
BaseScaffold {
    id: page
    objectName: "aboutView"
    title: L10n.texts.about
    readonly property alias detector: detector
    readonly property alias model: about

    AboutModel { id: about }
    DeveloperModeDetector {
        id: detector
        onEnable: about.enableDeveloperMode()
    }

    Flickable {
        id: list
        anchors.fill: parent
        contentHeight: column.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: CommonScrollBar {}

        ColumnLayout {
            id: column
            y: 16
            width: list.width
            spacing: 0

            ColumnLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                spacing: 24

                Flow {
                    id: header
                    objectName: "aboutHeader"
                    Layout.fillWidth: true
                    spacing: 16
                    TapHandler { onTapped: detector.tap() }

                    Item {
                        width: 88
                        height: 88
                        AppIcon {
                            anchors.centerIn: parent
                            width: 64
                            height: 64
                            radius: 18
                        }
                    }
                    ColumnLayout {
                        height: 88
                        spacing: 4
                        Item { Layout.fillHeight: true }
                        Label {
                            text: about.displayName
                            textFormat: Text.PlainText
                            font: Theme.headlineSmall
                            color: Scheme.onSurface
                        }
                        Label {
                            objectName: "aboutVersion"
                            text: about.version
                            textFormat: Text.PlainText
                            font: Theme.labelLarge
                            color: Scheme.onSurfaceVariant
                        }
                        Item { Layout.fillHeight: true }
                    }
                }

                Label {
                    Layout.fillWidth: true
                    text: L10n.texts.mwAboutTagline
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.bodySmall
                    color: Scheme.onSurfaceVariant
                }
            }

            Item { implicitHeight: 12 }

            ListSection {
                Layout.fillWidth: true
                title: L10n.texts.more
                separated: false
                ListItem {
                    objectName: "telegramRow"
                    width: parent ? parent.width : 0
                    title: L10n.texts.mwTelegramSupport
                    trailing: MaterialIcon { name: "launch"; size: 20; color: Scheme.onSurfaceVariant }
                    onTapped: about.openTelegram()
                }
                ListItem {
                    objectName: "websiteRow"
                    width: parent ? parent.width : 0
                    title: L10n.texts.mwOfficialSite
                    trailing: MaterialIcon { name: "launch"; size: 20; color: Scheme.onSurfaceVariant }
                    onTapped: about.openWebsite()
                }
            }
        }
    }
}
