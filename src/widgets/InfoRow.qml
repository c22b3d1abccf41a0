import QtQuick
import QtQuick.Controls.Material
import Sonovela

// A list row that only tells: laid out as ListRow, heard as a text named by its title.
Item {
    id: root

    property alias iconName: content.iconName
    property alias title: content.title
    property alias subtitle: content.subtitle

    implicitHeight: Math.max(Material.delegateHeight, content.implicitHeight + 2 * AppTheme.spacingS)
    Accessible.role: Accessible.StaticText
    Accessible.name: title
    Accessible.description: subtitle

    ListRowContent {
        id: content
        anchors.fill: parent
        anchors.leftMargin: AppTheme.spacingL
        anchors.rightMargin: AppTheme.spacingL
        anchors.topMargin: AppTheme.spacingS
        anchors.bottomMargin: AppTheme.spacingS
    }
}
