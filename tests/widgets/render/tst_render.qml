import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtTest
import Vantrel.Widgets

// Draws every component for a person to look at: PNG files in the working
// folder (build/screenshots).
Rectangle {
    id: gallery
    width: 1100
    height: 900
    color: Material.background
    Material.theme: Material.Light
    Material.primary: "#7C5CF6"
    Material.accent: "#7C5CF6"

    function speedSamples() {
        const points = [Qt.point(0, 0), Qt.point(1, 0)]
        const speeds = [12, 40, 38, 90, 150, 120, 80, 60, 260, 310, 280, 190, 140, 160, 90, 70, 40, 55, 80, 130,
                        220, 240, 180, 120, 100, 60, 30, 20, 45, 70]
        for (let i = 0; i < speeds.length; ++i)
            points.push(Qt.point(i + 2, speeds[i] * 1024))
        return points
    }

    Component {
        id: dashboardCard
        Pane {
            id: dashboardPane
            required property var modelData
            required property int index
            padding: 12
            Material.elevation: 1
            Label {
                text: dashboardPane.modelData.title
                font.pixelSize: 15
                font.weight: Font.DemiBold
            }
        }
    }

    Column {
        x: 24
        y: 24
        spacing: 24

        Row {
            spacing: 24

            // Segmented control on a tonal background, the second value selected.
            Rectangle {
                id: tabBarBox
                width: 320
                height: 64
                radius: 12
                color: "#ECE6F0"
                CommonTabBar {
                    id: tabBar
                    anchors.centerIn: parent
                    width: 288
                    thumbColor: "white"
                    model: [{ "value": "rule", "text": "Rule" }, { "value": "global", "text": "Global" },
                            { "value": "direct", "text": "Direct" }]
                    groupValue: "global"
                }
            }

            Rectangle {
                id: lineBox
                width: 320
                height: 140
                radius: 12
                color: "#F7F2FA"
                LineChart {
                    anchors.fill: parent
                    anchors.topMargin: 16
                    color: Material.primary
                    points: gallery.speedSamples()
                }
            }

            Rectangle {
                id: donutBox
                width: 140
                height: 140
                radius: 12
                color: "#F7F2FA"
                DonutChart {
                    anchors.fill: parent
                    anchors.margins: 12
                    chartData: [{ "value": 3.2e8, "color": "#5B3FCF" }, { "value": 1.9e9, "color": "#9C86E8" }]
                }
            }

            // Degenerate sizes: a donut in 12 by 12, a single-point line.
            Rectangle {
                id: degenerateBox
                width: 160
                height: 140
                radius: 12
                color: "#F7F2FA"
                DonutChart {
                    x: 12
                    y: 12
                    width: 12
                    height: 12
                    chartData: [{ "value": 5, "color": "#5B3FCF" }, { "value": 9, "color": "#9C86E8" },
                                { "value": 2, "color": "#E8B7C8" }]
                }
                LineChart {
                    x: 12
                    y: 40
                    width: 136
                    height: 88
                    color: Material.primary
                    points: [Qt.point(3, 3)]
                }
            }
        }

        Row {
            spacing: 24

            Rectangle {
                id: paletteBox
                width: 274
                height: 274
                radius: 12
                color: "#F7F2FA"
                Palette {
                    anchors.centerIn: parent
                    width: 250
                    height: 250
                    color: "#7C5CF6"
                }
            }

            Rectangle {
                id: gridBox
                width: 420
                height: 274
                radius: 12
                color: "#F7F2FA"
                Grid {
                    x: 12
                    y: 12
                    width: 396
                    crossAxisCount: 4
                    mainAxisSpacing: 8
                    crossAxisSpacing: 8
                    Rectangle { color: "#5B3FCF"; radius: 8; GridItem.crossAxisCellCount: 2; GridItem.mainAxisCellCount: 2 }
                    Rectangle { color: "#9C86E8"; radius: 8; GridItem.crossAxisCellCount: 2; GridItem.mainAxisCellCount: 1 }
                    Rectangle { color: "#E8B7C8"; radius: 8; GridItem.crossAxisCellCount: 1; GridItem.mainAxisCellCount: 1 }
                    Rectangle { color: "#C9BDF5"; radius: 8; GridItem.crossAxisCellCount: 1; GridItem.mainAxisCellCount: 1 }
                    Rectangle {
                        color: "#EADDFF"
                        radius: 8
                        implicitHeight: 40
                        GridItem.crossAxisCellCount: 4
                        Label {
                            anchors.centerIn: parent
                            text: "own height, all four columns"
                        }
                    }
                }
            }

            Rectangle {
                id: loadingBox
                width: 274
                height: 274
                radius: 12
                color: "#F7F2FA"
                CommonCircleLoading {
                    x: 16
                    y: 16
                    width: 64
                    height: 64
                }
                // Still stars: 3, 5.5 and 9 points.
                Row {
                    x: 16
                    y: 110
                    spacing: 16
                    Repeater {
                        model: [3, 5.5, 9]
                        StarShape {
                            required property real modelData
                            width: 64
                            height: 64
                            points: modelData
                            color: Material.primary
                        }
                    }
                }
            }
        }

        Rectangle {
            id: superGridBox
            width: 700
            height: 230
            radius: 12
            color: "#F7F2FA"
            SuperGrid {
                id: superGrid
                x: 20
                y: 20
                width: 660
                crossAxisCount: 8
                mainAxisSpacing: 16
                crossAxisSpacing: 16
                delegate: dashboardCard
                model: [
                    { "title": "Network speed", "crossAxisCellCount": 4, "mainAxisCellCount": 2 },
                    { "title": "Outbound mode", "crossAxisCellCount": 4, "mainAxisCellCount": 1 },
                    { "title": "TUN", "crossAxisCellCount": 2, "mainAxisCellCount": 1 },
                    { "title": "System proxy", "crossAxisCellCount": 2, "mainAxisCellCount": 1 }
                ]
            }
        }
    }

    // A page opening from a list entry, caught half-way and at its end.
    Rectangle {
        id: navigator
        x: 760
        y: 500
        width: 300
        height: 370
        radius: 12
        clip: true
        color: "#F7F2FA"

        OpenContainer {
            id: container
            x: 24
            y: 40
            width: 252
            height: 56
            navigator: navigator
            closedBuilder: Component {
                Rectangle {
                    color: "#EADDFF"
                    radius: 12
                    Label {
                        anchors.centerIn: parent
                        text: "Profile entry"
                    }
                }
            }
            openBuilder: Component {
                Rectangle {
                    color: "#FFFBFE"
                    Label {
                        x: 16
                        y: 16
                        text: "Profile page"
                        font.pixelSize: 22
                    }
                }
            }
        }
    }

    TestCase {
        name: "Render"
        when: windowShown

        // The item alone, drawn on its own (TestCase.grabImage crops nested
        // items at the wrong place).
        function save(item, name) {
            let saved = false
            verify(item.grabToImage(result => saved = result.saveToFile("widgets-" + name + ".png")))
            tryVerify(() => saved, 2000, name)
        }

        function test_drawEveryComponent() {
            waitForRendering(gallery)
            wait(300)  // the charts' and the grid's first frames
            save(tabBarBox, "tab-bar")
            save(lineBox, "line-chart")
            save(donutBox, "donut-chart")
            save(degenerateBox, "degenerate-sizes")
            save(paletteBox, "palette")
            save(gridBox, "grid")
            save(loadingBox, "loading")
            save(superGridBox, "super-grid")

            // The thumb held and dragged: shrunk, the labels pressed.
            mousePress(tabBar, 150, tabBar.height / 2)
            wait(600)
            save(tabBarBox, "tab-bar-held")
            mouseRelease(tabBar, 150, tabBar.height / 2)

            // A dashboard card dragged over another.
            mousePress(superGrid, 60, 60)
            for (let i = 1; i <= 10; ++i)
                mouseMove(superGrid, 60 + 40 * i, 60, 5, Qt.LeftButton)
            wait(800)
            save(superGridBox, "super-grid-dragging")
            mouseRelease(superGrid, 460, 60)
            wait(1800)

            mouseClick(container)
            tryVerify(() => container.route && container.route.animation.value > 0.2, 2000)
            save(navigator, "open-container-half")
            tryCompare(container.route.animation, "status", OpenContainerAnimation.Completed, 2000)
            wait(50)
            save(navigator, "open-container-open")
            container.closeContainer(undefined)
            tryVerify(() => container.route === null, 2000)

            save(gallery, "gallery")
        }
    }
}
