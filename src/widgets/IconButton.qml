import QtQuick
import QtQuick.Controls
import Sonovela

// A round button that shows only an icon; its name is what screen readers and the tooltip say.
ToolButton {
    id: root

    property string iconName
    property color iconColor: AppTheme.displayTextColor
    property real iconSize: AppTheme.iconSize
    property string accessibleName
    property bool showsToolTip: false

    implicitWidth: iconSize + 24
    implicitHeight: iconSize + 24
    padding: 0
    focusPolicy: Qt.TabFocus
    // Enter presses it as Space does.
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    ToolTip.visible: showsToolTip && hovered
    ToolTip.text: accessibleName
    // Disabled buttons stay in place, dimmed and inert.
    opacity: enabled ? 1 : 0.38

    contentItem: MaterialIcon {
        name: root.iconName
        color: root.iconColor
        size: root.iconSize
    }
}
