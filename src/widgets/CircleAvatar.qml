import QtQuick
import Qt5Compat.GraphicalEffects
import Sonovela

// A picture cut to a circle, optionally ringed. Without a picture the circle shows the fallback
// icon; so does a picture that fails to load, unless iconWhenFailed is false (the circle then
// stays empty). A failed load emits failed().
Item {
    id: root

    property url source
    property real size: 40
    property string fallbackIcon: "person"
    property color circleColor: AppTheme.coverPlaceholder
    property color iconColor: AppTheme.displayTextColor
    property bool iconWhenFailed: true
    property color ringColor: "transparent"
    property real ringWidth: 0
    readonly property bool hasSource: source.toString().length > 0
    readonly property bool showsPicture: picture.status === Image.Ready

    signal failed()

    implicitWidth: size
    implicitHeight: size

    Rectangle {
        id: disc
        anchors.fill: parent
        radius: width / 2
        color: root.circleColor
    }

    MaterialIcon {
        objectName: "avatarFallbackIcon"
        anchors.centerIn: parent
        visible: !root.hasSource || (root.iconWhenFailed && !root.showsPicture)
        name: root.fallbackIcon
        color: root.iconColor
        size: root.size * 0.55
    }

    Image {
        id: picture
        objectName: "avatarPicture"
        anchors.fill: parent
        // Drawn only through the mask below.
        visible: false
        source: root.source
        asynchronous: true
        fillMode: Image.PreserveAspectCrop
        sourceSize.width: root.size * 2
        sourceSize.height: root.size * 2
        onStatusChanged: if (status === Image.Error) root.failed()
    }

    OpacityMask {
        anchors.fill: parent
        visible: root.showsPicture
        source: picture
        maskSource: disc
    }

    Rectangle {
        objectName: "avatarRing"
        anchors.fill: parent
        visible: root.ringWidth > 0
        radius: width / 2
        color: "transparent"
        border.color: root.ringColor
        border.width: root.ringWidth
    }
}
