import QtQuick
import Sonovela

// A row of a profile's social links: the service's icon, its name and the address; a click opens
// it in the system browser. Heard as a button: Qt 6.4 puts a control's own role over a link role.
ListRow {
    id: root

    property string address

    iconColor: AppTheme.secondary
    titleWeight: Font.Medium
    subtitle: address
    trailingIcon: "open_in_new"

    background: Rectangle {
        radius: AppTheme.radiusM
        color: root.hovered ? AppTheme.hoveredSurface : AppTheme.faintSurface
        border.width: root.visualFocus ? AppTheme.focusRingWidth : 0
        border.color: AppTheme.primary
    }
}
