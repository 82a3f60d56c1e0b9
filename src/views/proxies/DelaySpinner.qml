import QtQuick
import QtQuick.Controls
import Vantrel.Widgets

// The spinner of a card whose delay is being tested. A file of its own, so
// that a page of cards loads the busy indicator only once a test runs.
BusyIndicator {
    running: visible && !Render.paused
    padding: 0
}
