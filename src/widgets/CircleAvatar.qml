import QtQuick
import Sonovela

// A picture cut to a circle, optionally ringed. Without a picture the circle shows the fallback
// icon; so does a picture that fails to load, unless iconWhenFailed is false (the circle then stays
// empty). A failed load emits failed(). The circle is painted once
// with QPainter (a canvas), so it looks the same on the software renderer, where shader effects
// draw nothing.
Item {
    id: root

    property url source
    property real size: AppTheme.rowAvatarSize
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

    // Loads the picture and tells its size and failure; the canvas below draws it.
    Image {
        id: picture
        visible: false
        source: root.source
        asynchronous: true
        onStatusChanged: {
            if (status === Image.Error)
                root.failed();
            else if (status === Image.Ready)
                disc.show(source);
        }
    }

    Canvas {
        id: disc
        objectName: "avatarPicture"
        anchors.fill: parent
        visible: root.showsPicture
        // The image the picture loaded is in the shared cache: loading it here is usually immediate
        // and then signals nothing.
        function show(url) {
            loadImage(url);
            requestPaint();
        }

        onImageLoaded: requestPaint()
        onWidthChanged: requestPaint()
        onPaint: {
            const context = getContext("2d");
            context.reset();
            if (picture.status !== Image.Ready || !isImageLoaded(picture.source))
                return;
            // The picture scaled to cover the circle, centred, clipped to it.
            const scale = Math.max(width / picture.implicitWidth, height / picture.implicitHeight);
            const drawnWidth = picture.implicitWidth * scale;
            const drawnHeight = picture.implicitHeight * scale;
            context.beginPath();
            context.arc(width / 2, height / 2, Math.min(width, height) / 2, 0, 2 * Math.PI);
            context.clip();
            context.drawImage(picture.source, (width - drawnWidth) / 2, (height - drawnHeight) / 2, drawnWidth, drawnHeight);
        }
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
