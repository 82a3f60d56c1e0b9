import QtQuick
import QtQuick.Controls
import Vantrel.Widgets

// The list input page with two rows selected.
Navigator {
    id: navigator
    home: Component { Item {} }
    Component {
        id: editor
        ListInputPage { title: "Fake-IP filter" }
    }
    Component.onCompleted: Qt.callLater(() => {
        const route = pushPage(editor, { items: ["*.lan", "localhost.ptlogin2.qq.example", "+.stun.*.*",
                                                 "time.*.example", "ntp.*.example", "+.msftconnecttest.example"] })
        route.page.model.toggle(1)
        route.page.model.toggle(3)
    })
}
