import QtQuick
import Vantrel.Widgets

// App-bar actions: `spacing` between each two (4 unless given) and 8 after the last.
Row {
    spacing: 4
    rightPadding: 8
}
