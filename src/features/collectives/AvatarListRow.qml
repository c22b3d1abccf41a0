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
    leftPadding: 16
    rightPadding: 8
    Accessible.name: title
    Accessible.description: subtitle

    background: Rectangle {
        color: root.tinted ? Qt.rgba(AppTheme.primary.r, AppTheme.primary.g, AppTheme.primary.b, 0.1)
             : root.down ? Qt.rgba(1, 1, 1, 0.08) : root.hovered ? Qt.rgba(1, 1, 1, 0.04) : "transparent"
        border.width: root.visualFocus ? 2 : 0
        border.color: AppTheme.primary
    }

    contentItem: RowLayout {
        id: rowLayout
        spacing: 16

        CircleAvatar {
            size: 40
            source: root.pictureUrl
            fallbackIcon: root.fallbackIcon
            onFailed: console.debug("Error cargando imagen:", source)
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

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
            spacing: 4
        }
    }
}
