import QtQuick
import QtQuick.Controls
import Sonovela

// A vertically scrolling page that asks for a refresh when pulled down past its top, by touch,
// mouse drag or touchpad overscroll. The children are the page's content.
Item {
    id: root

    default property alias content: flick.flickableData
    property alias contentHeight: flick.contentHeight
    readonly property alias flickable: flick
    property real pullDistance: 72
    // Armed once pulled far enough; the refresh is asked for when the page springs back.
    property bool armed: false

    signal refreshRequested()

    Flickable {
        id: flick
        anchors.fill: parent
        clip: true
        contentWidth: width
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.DragAndOvershootBounds
        ScrollBar.vertical: ScrollBar {}

        onVerticalOvershootChanged: {
            if (verticalOvershoot <= -root.pullDistance) {
                root.armed = true;
            } else if (root.armed && verticalOvershoot >= 0) {
                root.armed = false;
                root.refreshRequested();
            }
        }
    }

    KeepFocusInView {
        flickable: flick
    }

    Rectangle {
        objectName: "pullIndicator"
        readonly property real pull: Math.min(-flick.verticalOvershoot, root.pullDistance)
        anchors.horizontalCenter: parent.horizontalCenter
        y: pull / 2 - height / 2
        width: 36
        height: 36
        radius: 18
        visible: flick.verticalOvershoot < 0
        opacity: pull / root.pullDistance
        color: AppTheme.cardColor

        MaterialIcon {
            anchors.centerIn: parent
            name: "sync"
            color: root.armed ? AppTheme.primaryOnDark : AppTheme.bodyTextColor
            size: 22
            rotation: parent.pull * 3
        }
    }
}
