pragma ComponentBehavior: Bound
import QtQuick
import Skelvane.Theme
import Skelvane.Panel

// The last 30 days: the total downtime and the counts, over a bar per day stacking its outage
// minutes (red) and slowdown minutes (orange), or a green stub for a monitored day without
// trouble; minutes on the right, the days that begin a week labelled below.
Column {
    id: historySection
    required property PanelOverview overview

    SectionHeader {
        width: parent.width
        title: historySection.overview.historyTitle
    }
    Item {
        width: parent.width
        implicitHeight: downtimeText.implicitHeight + 6
        Accessible.role: Accessible.StaticText
        Accessible.name: historySection.overview.downtime + ", " + historySection.overview.counts
        Text {
            id: downtimeText
            text: historySection.overview.downtime
            font: Style.figure
            color: Colors.primary
        }
        Text {
            anchors.right: parent.right
            anchors.baseline: downtimeText.baseline
            width: Math.min(implicitWidth, parent.width - downtimeText.implicitWidth - 8)
            text: historySection.overview.counts
            font: Style.footnote
            color: Colors.secondary
            elide: Text.ElideRight
        }
    }
    Item {
        id: chart
        width: parent.width
        height: 96
        Accessible.role: Accessible.Chart
        Accessible.name: historySection.overview.historyAccessibleName
        Accessible.description: historySection.overview.monthSummary

        readonly property real axisWidth: 36
        readonly property real plotWidth: width - axisWidth
        readonly property real plotHeight: 82
        readonly property real unit: plotWidth / Math.max(historySection.overview.dayCount, 1)
        function yOf(minutes) {
            return plotHeight - minutes / historySection.overview.historyTop * plotHeight
        }

        Repeater {
            model: historySection.overview.minuteMarks
            Item {
                id: gridMark
                required property var modelData
                GridLine {
                    x1: 0; y1: chart.yOf(gridMark.modelData.minutes)
                    x2: chart.plotWidth; y2: y1
                    color: Style.tint(0.12)
                }
                Text {
                    x: chart.plotWidth + 4
                    y: chart.yOf(gridMark.modelData.minutes) - height / 2
                    text: gridMark.modelData.label
                    font: Style.caption
                    color: Colors.secondary
                }
            }
        }
        Repeater {
            model: historySection.overview.weekMarks
            Item {
                id: weekMark
                required property var modelData
                GridLine {
                    x1: weekMark.modelData.day * chart.unit; y1: 0
                    x2: x1; y2: chart.plotHeight
                    dashed: true
                    color: Style.tint(0.25)
                }
                Text {
                    x: weekMark.modelData.day * chart.unit
                    y: chart.plotHeight + 2
                    text: weekMark.modelData.label
                    font: Style.caption
                    color: Colors.secondary
                }
            }
        }
        Repeater {
            model: historySection.overview.segments
            Rectangle {
                required property var modelData
                x: (modelData.day + 0.19) * chart.unit
                width: 0.62 * chart.unit
                y: chart.yOf(modelData.to)
                height: chart.yOf(modelData.from) - y
                radius: 1.5
                antialiasing: true
                color: Style.tone(modelData.kind)
            }
        }
    }
}
