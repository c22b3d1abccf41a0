import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Sonovela

// A list row of the collective screens: a circular avatar (picture or icon), a title, a subtitle
// and what the row puts at its end.
ItemDelegate {
    id: root

    property string title
    property string subtitle
    property string pictureUrl
    property string fallbackIcon: "person"
    // A faint tint of the primary colour marks a row (the viewer's own).
    property bool tinted: false
    default property alias trailing: trailingRow.data

    implicitHeight: Math.max(64, rowLayout.implicitHeight + 16)
    leftPadding: AppTheme.spacingL
    rightPadding: AppTheme.spacingS
    Accessible.name: title
    Accessible.description: subtitle

    background: Rectangle {
        color: root.tinted ? Qt.rgba(AppTheme.primary.r, AppTheme.primary.g, AppTheme.primary.b, 0.1)
             : root.down ? AppTheme.faintSurface : root.hovered ? AppTheme.faintestSurface : "transparent"
        border.width: root.visualFocus ? AppTheme.focusRingWidth : 0
        border.color: AppTheme.primary
    }

    contentItem: RowLayout {
        id: rowLayout
        spacing: AppTheme.spacingL

        CircleAvatar {
            size: AppTheme.rowAvatarSize
            source: root.pictureUrl
            fallbackIcon: root.fallbackIcon
            onFailed: PictureLog.loadFailed("Error cargando imagen", source)
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: AppTheme.spacingXxs

            Label {
                Layout.fillWidth: true
                text: root.title
                color: AppTheme.displayTextColor
                font.pixelSize: AppTheme.titleMediumFontSize
                elide: Text.ElideRight
            }
            Label {
                Layout.fillWidth: true
                visible: text.length > 0
                text: root.subtitle
                color: AppTheme.bodyTextColor
                elide: Text.ElideRight
            }
        }

        RowLayout {
            id: trailingRow
            spacing: AppTheme.spacingXs
        }
    }
}
