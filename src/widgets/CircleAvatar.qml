import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Sonovela

// A round picture from an address; an icon on the plain circle while there is none, while it
// loads and when it fails to load.
Item {
    id: root

    property url source
    property string fallbackIcon: "person_outline"
    property real diameter: 120
    property color circleColor: AppTheme.coverPlaceholder
    property color iconColor: AppTheme.bodyTextColor
    readonly property bool showsPicture: picture.status === Image.Ready

    signal loadFailed()

    implicitWidth: diameter
    implicitHeight: diameter

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: root.circleColor
    }

    MaterialIcon {
        objectName: "avatarIcon"
        anchors.centerIn: parent
        visible: !root.showsPicture
        name: root.fallbackIcon
        color: root.iconColor
        size: root.diameter / 2
    }

    Image {
        id: picture
        objectName: "avatarPicture"
        anchors.fill: parent
        visible: false
        source: root.source
        asynchronous: true
        fillMode: Image.PreserveAspectCrop
        sourceSize.width: root.diameter * 2
        sourceSize.height: root.diameter * 2
        onStatusChanged: if (status === Image.Error) root.loadFailed()
    }

    Rectangle {
        id: roundMask
        anchors.fill: parent
        radius: width / 2
        visible: false
    }

    OpacityMask {
        anchors.fill: parent
        visible: root.showsPicture
        source: picture
        maskSource: roundMask
    }
}
