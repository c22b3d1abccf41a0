import QtQuick
import QtQuick.Controls
import Sonovela

// A pill-shaped raised button; while busy a progress indicator stands in its place.
Item {
    id: root

    property string text
    // A Material icon before the text; none when empty.
    property string iconName
    property bool busy: false
    readonly property alias button: button

    signal clicked()

    implicitWidth: 200
    implicitHeight: AppTheme.buttonHeight

    Button {
        id: button
        anchors.fill: parent
        visible: !root.busy
        text: root.text
        focusPolicy: Qt.TabFocus
        Accessible.name: root.text
        onClicked: root.clicked()

        // The icon and the text stay centred together; a text too long for the button is elided.
        contentItem: Item {
            implicitWidth: content.implicitWidth
            implicitHeight: content.implicitHeight

            Row {
                id: content
                anchors.centerIn: parent
                spacing: AppTheme.spacingS

                MaterialIcon {
                    id: icon
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.iconName.length > 0
                    name: root.iconName
                    color: AppTheme.buttonForeground
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, content.parent.width - (icon.visible ? icon.width + content.spacing : 0))
                    text: button.text
                    color: AppTheme.buttonForeground
                    font.family: AppTheme.fontFamily
                    font.pixelSize: AppTheme.buttonFontSize
                    font.bold: true
                    elide: Text.ElideRight
                }
            }
        }
        background: Rectangle {
            radius: height / 2
            color: button.down ? Qt.darker(AppTheme.buttonBackground, 1.2) : AppTheme.buttonBackground
            border.width: button.visualFocus ? AppTheme.focusRingWidth : 0
            border.color: AppTheme.textOnPrimary
        }
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: root.busy
        running: root.busy
        implicitWidth: 40
        implicitHeight: 40
    }
}
