import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Sonovela

// One achievement of the catalogue: lit with an amber border and its picture (or a trophy) when
// unlocked; dimmed behind a padlock when locked, and then its picture is never loaded.
Rectangle {
    id: root

    property string name
    property string description
    property string iconUrl
    property bool isUnlocked: false

    opacity: isUnlocked ? 1 : 0.4
    radius: AppTheme.radiusL
    color: AppTheme.achievementSurface
    border.width: isUnlocked ? 2 : 1
    border.color: isUnlocked ? AppTheme.amber : AppTheme.dividerColor
    Accessible.role: Accessible.StaticText
    Accessible.name: name + (isUnlocked ? "" : " (bloqueado)")
    Accessible.description: description

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.margins: AppTheme.spacingM
        spacing: AppTheme.spacingS

        Item {
            id: badge
            objectName: "achievementBadge"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: AppTheme.spacingXs
            implicitWidth: 64
            implicitHeight: 64

            readonly property bool hasPicture: root.isUnlocked && root.iconUrl.length > 0

            // Created only for an unlocked achievement with a picture: a locked one never loads it.
            Loader {
                id: pictureLoader
                anchors.fill: parent
                active: badge.hasPicture
                sourceComponent: Image {
                    objectName: "achievementPicture"
                    source: root.iconUrl
                    asynchronous: true
                    fillMode: Image.PreserveAspectFit
                    sourceSize.width: 128
                    sourceSize.height: 128
                    onStatusChanged: if (status === Image.Error) PictureLog.loadFailed("Error cargando icono de logro", source)
                }
            }

            BusyIndicator {
                anchors.centerIn: parent
                width: 24
                height: 24
                visible: pictureLoader.item !== null && pictureLoader.item.status === Image.Loading
                running: visible
            }

            MaterialIcon {
                id: badgeIcon
                objectName: "achievementIcon"
                anchors.centerIn: parent
                visible: badgeIcon.name.length > 0
                size: 56
                name: !root.isUnlocked ? "lock"
                    : !badge.hasPicture ? "emoji_events"
                    : pictureLoader.item !== null && pictureLoader.item.status === Image.Error ? "image_not_supported"
                    : ""
                color: badgeIcon.name === "emoji_events" ? AppTheme.amber : AppTheme.mutedGrey
            }
        }

        Label {
            objectName: "achievementName"
            Layout.fillWidth: true
            text: root.name
            color: AppTheme.displayTextColor
            font.bold: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }

        Label {
            objectName: "achievementDescription"
            Layout.fillWidth: true
            text: root.description
            color: AppTheme.mutedGrey
            font.pixelSize: AppTheme.captionFontSize
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
        }
    }
}
