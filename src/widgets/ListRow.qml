import QtQuick
import Sonovela

// A list row that opens or does something: a leading icon, a title, an optional subtitle and an
// optional trailing icon. Readers hear it as a button named by its title.
RowButton {
    id: root

    property string iconName
    property color iconColor: AppTheme.displayTextColor
    property string title
    property string subtitle
    property string trailingIcon
    property int titleWeight: Font.Normal

    Accessible.name: title
    Accessible.description: subtitle

    contentItem: ListRowContent {
        iconName: root.iconName
        iconColor: root.iconColor
        title: root.title
        subtitle: root.subtitle
        trailingIcon: root.trailingIcon
        titleWeight: root.titleWeight
    }
}
