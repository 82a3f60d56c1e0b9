import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.L10n
import Vantrel.Service
import Vantrel.SupportCenter
import Vantrel.Widgets

// The user's support tickets in the service's order. A tap opens the
// conversation; the list reloads when it returns. New tickets come from the
// feedback sheet, which the empty list points to.
CommonScaffold {
    id: page
    objectName: "ticketsPage"
    readonly property alias model: tickets
    property bool autoLoad: true
    appBar: MrwAppBar {
        anchors.fill: parent
        title: L10n.texts.mwMyTickets
        ToolButton {
            objectName: "ticketsRefresh"
            enabled: !tickets.loading
            contentItem: MaterialIcon { name: "refresh"; color: Scheme.onSurfaceVariant; opacity: parent.enabled ? 1 : 0.38 }
            ToolTip.visible: hovered
            ToolTip.text: L10n.texts.mwRefresh
            onClicked: tickets.load()
        }
    }

    MarlowenTicketsModel { id: tickets }
    Component.onCompleted: if (page.autoLoad) tickets.load()

    Component { id: detailPage; MarlowenTicketDetailPage {} }

    // Gives the conversation's route.
    function openTicket(ticketId) {
        const route = BaseNavigator.push(page, detailPage, { ticketId: ticketId })
        if (route) route.closed.connect(() => { if (tickets) tickets.load() })
        return route
    }

    BusyIndicator {
        objectName: "ticketsLoading"
        anchors.centerIn: parent
        visible: tickets.loading
        running: visible
    }

    CenteredHint {
        objectName: "ticketsHint"
        anchors.fill: parent
        visible: !tickets.loading && (tickets.errorText !== "" || tickets.tickets.count === 0)
        text: tickets.errorText !== "" ? tickets.errorText : L10n.texts.mwNoTicketsHint
        onRefresh: tickets.load()
    }

    ListView {
        id: list
        objectName: "ticketsList"
        anchors.fill: parent
        visible: !tickets.loading && tickets.errorText === "" && tickets.tickets.count > 0
        clip: true
        model: tickets.tickets
        boundsBehavior: Flickable.DragOverBounds
        ScrollBar.vertical: CommonScrollBar {}
        onDragEnded: if (contentY < -64 && !tickets.loading) tickets.load()
        delegate: TicketRow {
            width: list.width
            onClicked: page.openTicket(ticketId)
        }
    }
}
