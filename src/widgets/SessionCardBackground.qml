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
    anchors.leftMargin: 8
    anchors.rightMargin: 8
    anchors.topMargin: 4
    anchors.bottomMargin: 4
    radius: AppTheme.cardRadius
    color: control.down ? Qt.lighter(restColor, 1.3) : control.hovered ? Qt.lighter(restColor, 1.15) : restColor
    border.width: control.visualFocus ? 2 : 0
    border.color: AppTheme.primary
}
