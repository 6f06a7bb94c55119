pragma ComponentBehavior: Bound
import QtQuick
import Skelvane.Theme
import Skelvane.Panel

// Today's timeline: half-hour bars coloured by the worst that happened in each, under the
// title "Today" and today's note.
Column {
    id: todaySection
    required property PanelOverview overview

    SectionHeader {
        width: parent.width
        title: PanelTexts.today
        trailing: todaySection.overview.todayNote
    }
    Item {
        id: chart
        width: parent.width
        height: 50
        Accessible.role: Accessible.Chart
        Accessible.name: PanelTexts.todayTimeline
        Accessible.description: todaySection.overview.todayNote

        readonly property real plotHeight: 36
        readonly property real unit: width / todaySection.overview.barCount

        function fill(state) {
            return state === "unmonitored" ? Style.tint(0.16)
                 : state === "future" ? Style.tint(0.06) : Style.tone(
                     state === "down" ? "down" : state === "slow" ? "slow" : "good")
        }

        Repeater {
            model: todaySection.overview.hourMarks
            Item {
                id: hourMark
                required property var modelData
                GridLine {
                    x1: hourMark.modelData.position * chart.unit; y1: 0
                    x2: x1; y2: chart.plotHeight
                    dashed: true
                    color: Style.tint(0.25)
                }
                Text {
                    x: hourMark.modelData.position * chart.unit
                    y: chart.plotHeight + 2
                    text: hourMark.modelData.label
                    font: Style.caption
                    color: Colors.secondary
                }
            }
        }
        Repeater {
            model: todaySection.overview.todayBars
            Rectangle {
                required property int index
                required property string modelData
                readonly property real barTop: modelData === "future" ? 0.08 : 1
                x: (index + 0.14) * chart.unit
                width: 0.72 * chart.unit
                height: barTop * chart.plotHeight
                y: chart.plotHeight - height
                radius: 1.5
                antialiasing: true
                color: chart.fill(modelData)
            }
        }
    }
}
