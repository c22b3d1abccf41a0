import QtQuick
import Qt5Compat.GraphicalEffects
import Sonovela

// A circular avatar: the picture at `source` cut to a circle, or `fallbackIcon` when there is no
// picture or it cannot be loaded (a failure goes to the debug log).
Rectangle {
    id: root

    property string source
    property string fallbackIcon: "person"
    property color iconColor: AppTheme.bodyTextColor
    property real size: 40
    readonly property bool showsPicture: picture.status === Image.Ready

    implicitWidth: size
    implicitHeight: size
    radius: size / 2
    color: AppTheme.coverPlaceholder

    Image {
        id: picture
        objectName: "avatarPicture"
        anchors.fill: parent
        source: root.source
        asynchronous: true
        fillMode: Image.PreserveAspectCrop
        sourceSize.width: root.size * 2
        sourceSize.height: root.size * 2
        visible: false
        onStatusChanged: if (status === Image.Error) console.debug("Error cargando imagen:", source)
    }

    OpacityMask {
        anchors.fill: parent
        visible: root.showsPicture
        source: picture
        maskSource: Rectangle {
            width: root.width
            height: root.height
            radius: root.radius
        }
    }

    MaterialIcon {
        objectName: "avatarIcon"
        anchors.centerIn: parent
        visible: !root.showsPicture
        name: root.fallbackIcon
        color: root.iconColor
        size: root.size * 0.55
    }
}
