import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.L10n
import Vantrel.Service
import Vantrel.SupportCenter
import Vantrel.Widgets

// The service's announcements, newest as the service orders them; long ones
// fold to four lines.
CommonScaffold {
    id: page
    objectName: "noticePage"
    readonly property alias model: notices
    property bool autoLoad: true
    appBar: MrwAppBar {
        anchors.fill: parent
        title: L10n.texts.mwAnnouncements
        ToolButton {
            objectName: "noticesRefresh"
            enabled: !notices.loading
            contentItem: MaterialIcon { name: "refresh"; color: Scheme.onSurfaceVariant; opacity: parent.enabled ? 1 : 0.38 }
            ToolTip.visible: hovered
            ToolTip.text: L10n.texts.mwRefresh
            onClicked: notices.load()
        }
    }

    MarlowenNoticesModel { id: notices }
    Component.onCompleted: if (page.autoLoad) notices.load()

    BusyIndicator {
        objectName: "noticesLoading"
        anchors.centerIn: parent
        visible: notices.loading
        running: visible
    }

    CenteredHint {
        objectName: "noticesHint"
        anchors.fill: parent
        visible: !notices.loading && notices.notices.count === 0
        icon: "campaign"
        text: notices.errorText !== "" ? notices.errorText : L10n.texts.mwNoAnnouncements
        onRefresh: notices.load()
    }

    ListView {
        id: list
        objectName: "noticesList"
        anchors.fill: parent
        visible: !notices.loading && notices.notices.count > 0
        clip: true
        topMargin: 12
        bottomMargin: 16
        spacing: 10
        model: notices.notices
        boundsBehavior: Flickable.DragOverBounds
        ScrollBar.vertical: CommonScrollBar {}
        onDragEnded: if (contentY < -topMargin - 64 && !notices.loading) notices.load()
        delegate: NoticeCard {
            width: Math.min(list.width, 760) - 32
            x: (list.width - width) / 2
            onToggle: row => notices.toggle(row)
        }
    }
}
