import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Settings
import Vantrel.Widgets
import Vantrel.L10n

// The network page's body: how traffic reaches the core, through the system
// proxy or through TUN. The VPN rows belong to a card this platform lacks.
Flickable {
    id: page
    objectName: "networkListView"
    contentHeight: sections.implicitHeight
    clip: true
    ScrollBar.vertical: CommonScrollBar {}

    ColumnLayout {
        id: sections
        width: page.width
        spacing: 0
        ListSection {
            Layout.fillWidth: true
            isFirst: true
            title: L10n.texts.system
            SystemProxyItem { width: parent.width }
            BypassDomainItem { width: parent.width }
        }
        ListSection {
            Layout.fillWidth: true
            title: L10n.texts.options
            TUNItem { width: parent.width }
            TunStackItem { width: parent.width }
        }
    }
}
