import QtQuick
import QtQuick.Templates as T
import Sonovela

// The card behind a session row: lighter while hovered or pressed, outlined while it has the
// keyboard focus; translucent on the pages that lie on the backdrop.
Rectangle {
    required property T.AbstractButton control
    property bool translucent: false

    readonly property color restColor: translucent ? AppTheme.translucentCardColor : AppTheme.cardColor

    anchors.fill: parent
    anchors.leftMargin: AppTheme.spacingS
    anchors.rightMargin: AppTheme.spacingS
    anchors.topMargin: AppTheme.spacingXs
    anchors.bottomMargin: AppTheme.spacingXs
    radius: AppTheme.cardRadius
    color: control.down ? Qt.lighter(restColor, 1.3) : control.hovered ? Qt.lighter(restColor, 1.15) : restColor
    // Rows take the focus only from the keyboard (their lists hand it over), so any focus is shown.
    border.width: control.activeFocus ? AppTheme.focusRingWidth : 0
    border.color: AppTheme.primary
}
