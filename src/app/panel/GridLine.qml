import QtQuick
import QtQuick.Shapes

// A chart's grid line, 0.5 px wide, from (x1, y1) to (x2, y2); dashed 2 px on and 2 off when
// `dashed`.
Shape {
    id: gridLine
    property real x1
    property real y1
    property real x2
    property real y2
    property bool dashed
    property color color

    ShapePath {
        strokeWidth: 0.5
        strokeColor: gridLine.color
        fillColor: "transparent"
        strokeStyle: gridLine.dashed ? ShapePath.DashLine : ShapePath.SolidLine
        // In units of the stroke's width.
        dashPattern: [4, 4]
        startX: gridLine.x1
        startY: gridLine.y1
        PathLine { x: gridLine.x2; y: gridLine.y2 }
    }
}
