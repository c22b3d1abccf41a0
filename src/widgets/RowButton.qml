import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Sonovela

// A row that acts as a button, with the Material list-row look: the ripple while pressed, the
// highlight while hovered or focused, and a ring for keyboard focus. Readers hear it as a button:
// Qt 6.4 makes every ItemDelegate a "list item" whatever its Accessible.role says, so ItemDelegate
// stays for the rows of a list a reader walks as a list. Space, Enter and Return press it.
T.AbstractButton {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    padding: AppTheme.spacingL
    verticalPadding: AppTheme.spacingS
    focusPolicy: Qt.StrongFocus
    Accessible.name: text
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    background: Rectangle {
        implicitHeight: control.Material.delegateHeight
        color: "transparent"
        border.width: control.visualFocus ? AppTheme.focusRingWidth : 0
        border.color: AppTheme.primary

        Ripple {
            width: parent.width
            height: parent.height
            clip: visible
            pressed: control.pressed
            anchor: control
            active: control.enabled && (control.down || control.visualFocus || control.hovered)
            color: control.Material.rippleColor
        }
    }
}
