import QtQuick
import QtQuick.Controls
import Sonovela

// A DJ's round picture, or a person icon when there is none or it fails to load; a button that
// opens the DJ's profile.
AbstractButton {
    id: root

    property url source
    property real diameter: 48
    property string actionName

    signal loadFailed()

    implicitWidth: diameter
    implicitHeight: diameter
    focusPolicy: Qt.TabFocus
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: actionName
    ToolTip.visible: hovered
    ToolTip.text: actionName

    contentItem: Item {
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: AppTheme.coverPlaceholder
            border.width: root.visualFocus ? 2 : 0
            border.color: AppTheme.primary
        }
        MaterialIcon {
            anchors.centerIn: parent
            visible: picture.status !== Image.Ready
            name: "person"
            color: AppTheme.displayTextColor
            size: root.diameter * 0.6
        }
        // Loaded here, drawn below inside a circle: Qt Quick 6.4 has no mask without extra modules.
        Image {
            id: picture
            objectName: "djPicture"
            anchors.fill: parent
            visible: false
            source: root.source
            asynchronous: true
            fillMode: Image.PreserveAspectCrop
            sourceSize.width: 2 * root.diameter
            sourceSize.height: 2 * root.diameter
            onStatusChanged: {
                if (status === Image.Error)
                    root.loadFailed();
                circle.requestPaint();
            }
        }
        Canvas {
            id: circle
            anchors.fill: parent
            anchors.margins: root.visualFocus ? 2 : 0
            visible: picture.status === Image.Ready
            onWidthChanged: requestPaint()
            onPaint: {
                const context = getContext("2d");
                context.reset();
                if (picture.status !== Image.Ready)
                    return;
                context.beginPath();
                context.arc(width / 2, height / 2, width / 2, 0, 2 * Math.PI);
                context.clip();
                context.drawImage(picture, 0, 0, width, height);
            }
        }
    }
}
