import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Widgets

// One day: date, upload, download and the day's total, over a bar of its
// share of the busiest day.
ColumnLayout {
    id: day
    required property int index
    required property string date
    required property string upload
    required property string download
    required property string total
    required property real share

    objectName: "dayRow_" + index
    spacing: 6

    TextMetrics {
        id: dateMetrics
        font.family: Theme.bodySmall.family
        font.pixelSize: Theme.bodySmall.pixelSize
        font.weight: Font.Bold
        text: "00-00"
    }
    TextMetrics { id: amountMetrics; font: Theme.bodySmall; text: "000.0 MB" }

    RowLayout {
        Layout.fillWidth: true
        spacing: 6
        Label {
            id: dateLabel
            // 44 px, wider only when a larger text scale needs it.
            Layout.preferredWidth: Math.max(44, Math.ceil(dateMetrics.advanceWidth) + 4)
            text: day.date
            textFormat: Text.PlainText
            font.family: Theme.bodySmall.family
            font.pixelSize: Theme.bodySmall.pixelSize
            font.weight: Font.Bold
            color: Scheme.onSurface
        }
        MaterialIcon { name: "arrow_upward"; size: 16; color: Scheme.tertiary }
        Label {
            objectName: "dayUpload"
            // The download column lines up from day to day.
            Layout.minimumWidth: Math.ceil(amountMetrics.advanceWidth)
            text: day.upload
            textFormat: Text.PlainText
            font: Theme.bodySmall
            color: Scheme.onSurfaceVariant
        }
        Item { implicitWidth: 8 }
        MaterialIcon { name: "arrow_downward"; size: 16; color: Scheme.primary }
        Label { objectName: "dayDownload"; text: day.download; textFormat: Text.PlainText; font: Theme.bodySmall; color: Scheme.onSurfaceVariant }
        Item { Layout.fillWidth: true }
        Label {
            objectName: "dayTotal"
            text: day.total
            textFormat: Text.PlainText
            font.family: Theme.bodyMedium.family
            font.pixelSize: Theme.bodyMedium.pixelSize
            font.weight: Font.Bold
            color: Scheme.onSurface
        }
    }
    Rectangle {
        objectName: "dayBar"
        Layout.fillWidth: true
        implicitHeight: 6
        radius: 3
        color: Scheme.surfaceContainerHighest
        Rectangle {
            objectName: "dayBarFill"
            width: parent.width * day.share
            height: parent.height
            radius: 3
            color: Scheme.primary
        }
    }
}
