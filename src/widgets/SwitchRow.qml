import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import QtQuick.Layouts
import Sonovela

// A setting turned on or off: an icon, a title, an optional subtitle and a switch at the row's end.
// Built on a check delegate drawn as a switch: Qt 6.4 gives a SwitchDelegate the list-item role
// whatever QML sets, so screen readers would not hear it as something checked or not.
CheckDelegate {
    id: root

    property string title
    property string subtitle
    property string iconName
    // Where the switch's handle stands, as the Material switch indicator reads it.
    readonly property real visualPosition: checked !== mirrored ? 1 : 0

    Layout.fillWidth: true
    text: title
    focusPolicy: Qt.StrongFocus
    verticalPadding: Material.switchDelegateVerticalPadding
    Accessible.name: title
    Accessible.description: subtitle
    Material.accent: AppTheme.secondary

    indicator: SwitchIndicator {
        x: root.mirrored ? root.leftPadding : root.width - width - root.rightPadding
        y: root.topPadding + (root.availableHeight - height) / 2
        control: root
    }

    contentItem: RowLayout {
        spacing: AppTheme.spacingL
        MaterialIcon {
            objectName: "switchRowIcon"
            name: root.iconName
            color: AppTheme.bodyTextColor
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.rightMargin: root.indicator.width + root.spacing
            spacing: AppTheme.spacingXxs
            Label {
                Layout.fillWidth: true
                text: root.title
                color: AppTheme.displayTextColor
                font.pixelSize: AppTheme.titleMediumFontSize
                wrapMode: Text.Wrap
            }
            Label {
                Layout.fillWidth: true
                visible: root.subtitle !== ""
                text: root.subtitle
                color: AppTheme.bodyTextColor
                wrapMode: Text.Wrap
            }
        }
    }
}
