import QtQuick
import QtQuick.Controls
import Sonovela

// The trailing control of a session row: a small spinner while the row's session loads, otherwise
// a play or pause button that runs the row playback.
Item {
    id: root

    property bool showsPause: false
    property bool showsLoading: false
    property int buttonFocusPolicy: Qt.TabFocus

    signal clicked()

    implicitWidth: 48
    implicitHeight: 48

    // Built only while needed: most rows never load, and rows are rebuilt as the list scrolls.
    Loader {
        objectName: "rowLoading"
        anchors.centerIn: parent
        width: 24
        height: 24
        visible: root.showsLoading
        active: root.showsLoading
        sourceComponent: BusyIndicator {
            running: true
            Accessible.name: "Cargando"
        }
    }

    IconButton {
        objectName: "rowPlayButton"
        anchors.centerIn: parent
        visible: !root.showsLoading
        iconName: root.showsPause ? "pause_circle_filled" : "play_circle_outline"
        iconColor: AppTheme.primaryOnDark
        iconSize: 30
        focusPolicy: root.buttonFocusPolicy
        accessibleName: root.showsPause ? "Pausar" : "Reproducir"
        onClicked: root.clicked()
    }
}
