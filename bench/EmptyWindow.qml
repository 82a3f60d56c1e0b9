import QtQuick.Controls

// The baseline of scripts/bench_tray.py: an empty window that stays hidden.
ApplicationWindow {
    width: 1040
    height: 760
    visible: false
}
