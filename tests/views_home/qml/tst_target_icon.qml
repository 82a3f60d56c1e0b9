import QtQuick
import QtTest
import Vantrel.Widgets

// A group icon from its text: the default icon for nothing and for what
// does not decode, the image for a data URI.
Item {
    id: root
    width: 200
    height: 200

    Component { id: icon; CommonTargetIcon { width: 32; height: 32 } }

    TestCase {
        name: "CommonTargetIcon"
        when: windowShown

        readonly property string png: "iVBORw0KGgoAAAANSUhEUgAAABgAAAAYCAYAAADgdz34AAAASUlEQVR4nGOwr9//n5aYYdSCUQvg+P8ZBhRMNQvQDSbVIrwWEDKcGEsGzgJiDSdkyagF5Fsw9FMRXTIaPouI1Td4CrtRC4auBQA1g7lsLh8/QQAAAABJRU5ErkJggg=="

        function test_showsTheImageOrTheDefaultIcon_data() {
            return [
                { tag: "no icon", src: "", kind: "none", loaded: false },
                { tag: "a PNG data URI", src: "data:image/png;base64," + png, kind: "bytes", loaded: true },
                { tag: "a data URI of no image", src: "data:image/png;base64,bm90IGFuIGltYWdl", kind: "bytes", loaded: false },
                { tag: "a data URI that does not decode", src: "data:image/png;base64,@@@", kind: "url", loaded: false },
            ]
        }
        function test_showsTheImageOrTheDefaultIcon(data) {
            const item = createTemporaryObject(icon, root, { src: data.src })
            compare(item.kind, data.kind)
            compare(item.loaded, data.loaded)
            compare(findChild(item, "iconImage").visible, data.loaded)
            compare(findChild(item, "defaultIcon").visible, !data.loaded)
        }

        function test_anotherTextReplacesTheImage() {
            const item = createTemporaryObject(icon, root, { src: "data:image/png;base64," + png })
            verify(item.loaded)
            item.src = ""
            verify(!item.loaded)
            verify(findChild(item, "defaultIcon").visible)
        }
    }
}
