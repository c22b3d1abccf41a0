import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Sonovela

// What a list row shows: a leading icon, a title, an optional subtitle and an optional trailing icon.
RowLayout {
    id: root

    property string iconName
    property color iconColor: AppTheme.displayTextColor
    property string title
    property string subtitle
    property string trailingIcon
    property int titleWeight: Font.Normal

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
