import QtQuick
import Qt5Compat.GraphicalEffects
import Sonovela

// A picture cut to a circle, optionally ringed. Without a picture the circle shows the fallback
// icon; a picture that fails to load leaves it empty and emits failed().
Item {
    id: root

    property url source
    property real size: 40
    property string fallbackIcon: "person"
    property color ringColor: "transparent"
    property real ringWidth: 0
    readonly property bool hasSource: source.toString().length > 0

    signal failed()

    implicitWidth: size
    implicitHeight: size

    Rectangle {
        id: disc
        anchors.fill: parent
        radius: width / 2
        color: AppTheme.coverPlaceholder
    }

    MaterialIcon {
        objectName: "avatarFallbackIcon"
        anchors.centerIn: parent
        visible: !root.hasSource
        name: root.fallbackIcon
        color: AppTheme.displayTextColor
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
        visible: picture.status === Image.Ready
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
