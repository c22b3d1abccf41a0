import QtQuick
import QtQuick.Shapes

// The outlined compass of Material's "explore" icon.
Shape {
    id: root

    property color color

    // Material icon paths use a 24x24 grid.
    transform: Scale {
        xScale: root.width / 24
        yScale: root.height / 24
    }

    ShapePath {
        strokeWidth: -1
        fillColor: root.color
        fillRule: ShapePath.OddEvenFill
        PathSvg {
            path: "M12 2C6.48 2 2 6.48 2 12s4.48 10 10 10 10-4.48 10-10S17.52 2 12 2zm0 18c-4.41 0-8-3.59-8-8s3.59-8 8-8 8 3.59 8 8-3.59 8-8 8zm-5.5-2.5l7.51-3.49L17.5 6.5 9.99 9.99 6.5 17.5zm5.5-6.6c.61 0 1.1.49 1.1 1.1s-.49 1.1-1.1 1.1-1.1-.49-1.1-1.1.49-1.1 1.1-1.1z"
        }
    }
}
