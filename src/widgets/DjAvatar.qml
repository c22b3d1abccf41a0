import QtQuick
import QtQuick.Controls
import Sonovela

// A DJ's round picture, or a person icon when there is none or it fails to load; a button that
// opens the DJ's profile.
AbstractButton {
    id: root

    property url source
    property real diameter: 48
    property string actionName

    signal loadFailed()

    implicitWidth: diameter
    implicitHeight: diameter
    focusPolicy: Qt.TabFocus
    // Enter presses it as Space does.
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: actionName
    ToolTip.visible: hovered
    ToolTip.text: actionName

    contentItem: CircleAvatar {
        size: root.diameter
        source: root.source
        fallbackIcon: "person"
        ringColor: AppTheme.primary
        ringWidth: root.visualFocus ? AppTheme.focusRingWidth : 0
        onFailed: root.loadFailed()
    }
}
