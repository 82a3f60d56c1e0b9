import QtQuick

// Tells the editors below which profile they work on (its id as text).
Item {
    readonly property string scopeKind: "profileId"
    property string profileId
}
