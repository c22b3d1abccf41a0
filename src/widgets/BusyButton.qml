import QtQuick
import QtQuick.Controls
import Sonovela

// A pill-shaped raised button; while busy a progress indicator stands in its place.
Item {
    id: root

    property string text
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
        Accessible.name: root.text
        onClicked: root.clicked()

        contentItem: Text {
            text: button.text
            color: AppTheme.buttonForeground
            font.family: AppTheme.fontFamily
            font.pixelSize: 15
            font.bold: true
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
        background: Rectangle {
            radius: height / 2
            color: button.down ? Qt.darker(AppTheme.buttonBackground, 1.2) : AppTheme.buttonBackground
            border.width: button.visualFocus ? 2 : 0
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
