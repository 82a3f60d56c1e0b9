import QtQuick
import Vantrel.L10n
import Vantrel.Widgets
import Vantrel.Me

// One row of the hub pages, by its id: its title, subtitle and icon from the
// row table; it opens its page when it has one, and shows disabled while the
// page it leads to is not built yet. Rows with an action of their own set
// `subtitle`, `trailing` and handle `tapped`.
ListItem {
    id: row
    property string rowId
    property MeRowsModel rows
    readonly property string source: rows ? rows.pageSource(rowId) : ""
    readonly property bool pending: rows !== null && rows.pending(rowId)
    property color iconColor: Scheme.onSurfaceVariant
    // Extra page properties for the opened page.
    property var pageProperties: ({})
    // What a tap does instead of opening the row's page (an options dialog).
    property Delegate actionDelegate: null

    objectName: "row_" + rowId
    enabled: !pending
    opacity: pending ? 0.38 : 1
    title: rows ? L10n.texts.lookupKey(rows.titleKey(rowId)) : ""
    subtitle: rows && rows.subtitleKey(rowId) !== "" ? L10n.texts.lookupKey(rows.subtitleKey(rowId)) : ""
    leading: MaterialIcon { name: row.rows ? row.rows.icon(row.rowId) : ""; color: row.iconColor }

    OpenDelegate {
        id: openDelegate
        page: row.source !== "" ? ComponentCache.of(row.source) : null
        pageProperties: row.pageProperties
    }
    delegate: actionDelegate ? actionDelegate : (source !== "" ? openDelegate : null)
}
