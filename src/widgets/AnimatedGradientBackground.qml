import QtQuick
import QtQuick.Shapes
import Sonovela

// The slowly turning gradient behind the transparent pages; what it wraps is drawn on top.
// A focus scope, so the page it wraps keeps the keyboard focus it asks for.
FocusScope {
    id: root

    default property alias content: contentArea.data
    readonly property alias animation: clock

    GradientAnimation {
        id: clock
        running: root.visible && root.Window.window !== null
                 && root.Window.visibility !== Window.Minimized && root.Window.visibility !== Window.Hidden
    }

    Shape {
        anchors.fill: parent
        ShapePath {
            strokeWidth: -1
            fillGradient: LinearGradient {
                x1: clock.startPoint.x * root.width
                y1: clock.startPoint.y * root.height
                x2: clock.endPoint.x * root.width
                y2: clock.endPoint.y * root.height
                GradientStop { position: 0.0; color: AppTheme.backdropStart }
                GradientStop { position: 0.5; color: AppTheme.backdropMiddle }
                GradientStop { position: 1.0; color: AppTheme.backdropEnd }
            }
            PathLine { x: root.width; y: 0 }
            PathLine { x: root.width; y: root.height }
            PathLine { x: 0; y: root.height }
            PathLine { x: 0; y: 0 }
        }
    }

    Item {
        id: contentArea
        anchors.fill: parent
    }
}
