import QtQuick
import QtQuick.Controls
import Vantrel.Widgets

// The list input page with two rows selected (shown at once, as the first page).
Navigator {
    home: Component {
        ListInputPage {
            id: editor
            title: "Fake-IP filter"
            items: ["*.lan", "localhost.ptlogin2.qq.example", "+.stun.*.*", "time.*.example", "ntp.*.example",
                    "+.msftconnecttest.example"]
            Component.onCompleted: Qt.callLater(() => {
                editor.model.toggle(1)
                editor.model.toggle(3)
            })
        }
    }
}
