import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Sonovela

// A list row: a leading icon, a title, an optional subtitle and an optional trailing icon.
// Clickable unless `interactive` is off; its accessible name is its title.
ItemDelegate {
    id: root

    property string iconName
    property color iconColor: AppTheme.displayTextColor
    property string title
    property string subtitle
    property string trailingIcon
    property bool interactive: true
    property int titleWeight: Font.Normal

    focusPolicy: interactive ? Qt.StrongFocus : Qt.NoFocus
    hoverEnabled: interactive
    down: interactive && pressed
    leftPadding: AppTheme.spacingL
    rightPadding: AppTheme.spacingL
    topPadding: AppTheme.spacingS
    bottomPadding: AppTheme.spacingS
    Accessible.role: interactive ? Accessible.Button : Accessible.StaticText
    Accessible.name: title
    Accessible.description: subtitle
    Keys.onReturnPressed: if (interactive) clicked()
    Keys.onEnterPressed: if (interactive) clicked()

    contentItem: RowLayout {
        spacing: AppTheme.spacingL

        MaterialIcon {
            objectName: "rowIcon"
            visible: root.iconName.length > 0
            name: root.iconName
            color: root.iconColor
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: AppTheme.spacingXxs

            Label {
                objectName: "rowTitle"
                Layout.fillWidth: true
                text: root.title
                color: AppTheme.displayTextColor
                font.pixelSize: AppTheme.titleMediumFontSize
                font.weight: root.titleWeight
                elide: Text.ElideRight
            }
            Label {
                objectName: "rowSubtitle"
                Layout.fillWidth: true
                visible: root.subtitle.length > 0
                text: root.subtitle
                color: AppTheme.bodyTextColor
                font.pixelSize: AppTheme.bodyFontSize
                wrapMode: Text.WrapAnywhere
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }

        MaterialIcon {
            visible: root.trailingIcon.length > 0
            name: root.trailingIcon
            color: AppTheme.bodyTextColor
            size: AppTheme.iconSizeM
        }
    }
}
