import QtQml

// What a ListItem does when tapped. This plain one does nothing of its own:
// the row calls its `tapped` signal.
QtObject {
    // "plain", "input", "options", "open", "switch" or "radio".
    property string kind: "plain"
}
