import QtQuick
import Sonovela

// The slowly turning gradient behind the transparent pages; what it wraps is drawn on top.
// A focus scope, so the page it wraps keeps the keyboard focus it asks for.
FocusScope {
    id: root

    default property alias content: contentArea.data
    readonly property alias animation: clock
    // Off for a page that moves on every step itself (a pulsing halo): its layer would be redrawn
    // on every step as well, which costs more than drawing the page directly.
    property bool cachesContent: true
    // Whether the window has shown a frame since this page was made.
    property bool drawnOnce: false

    GradientAnimation {
        id: clock
        // Shown; the clock itself holds still while the window is in the background.
        running: root.visible
        drawnArea: root.width * root.height
    }

    // The gradient as one large square of interpolated vertex colours, turned so that its colour axis
    // runs from the start point to the end point: on a software renderer far cheaper per pixel than a
    // gradient shape (no texture, no blending). The two points are always mirror images through the
    // box's centre, so the square stays centred and only its turn and its stops move; its side (twice
    // the box's diagonal) covers the box at any turn, and the box clips it.
    Item {
        anchors.fill: parent
        clip: true

        Rectangle {
            id: gradientSquare

            readonly property real axisX: (clock.endPoint.x - clock.startPoint.x) * root.width
            readonly property real axisY: (clock.endPoint.y - clock.startPoint.y) * root.height
            // Half the axis as a fraction of the side: the first and last colours sit that far from the middle.
            readonly property real halfAxis: Math.sqrt(axisX * axisX + axisY * axisY) / (2 * Math.max(1, width))

            width: 2 * Math.sqrt(root.width * root.width + root.height * root.height)
            height: width
            x: (root.width - width) / 2
            y: (root.height - height) / 2
            // The square's own top-to-bottom direction turned onto the axis.
            rotation: Math.atan2(-axisX, axisY) * 180 / Math.PI
            antialiasing: false
            gradient: Gradient {
                GradientStop { position: 0.0; color: AppTheme.backdropStart }
                GradientStop { position: 0.5 - gradientSquare.halfAxis; color: AppTheme.backdropStart }
                GradientStop { position: 0.5; color: AppTheme.backdropMiddle }
                GradientStop { position: 0.5 + gradientSquare.halfAxis; color: AppTheme.backdropEnd }
                GradientStop { position: 1.0; color: AppTheme.backdropEnd }
            }
        }
    }

    // The page is drawn once into a layer of its own and redrawn only when it changes: a step of the
    // gradient then costs the square and one texture, not every card and text again. The first frame
    // draws the page directly: a software renderer would otherwise prepare the layer's buffers and
    // compile its drawing while the user waits for the first picture (a twentieth of a start).
    Item {
        id: contentArea
        objectName: "backdropContent"
        anchors.fill: parent
        layer.enabled: root.cachesContent && root.drawnOnce
    }

    Connections {
        target: root.Window.window
        enabled: !root.drawnOnce
        function onFrameSwapped() {
            root.drawnOnce = true;
        }
    }
}
