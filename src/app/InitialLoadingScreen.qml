import QtQuick
import QtQuick.Controls
import Sonovela

// Shown while the stored sign-in is being checked.
AnimatedGradientBackground {
    Page {
        anchors.fill: parent

        Column {
            anchors.centerIn: parent
            spacing: 20

            BusyIndicator {
                anchors.horizontalCenter: parent.horizontalCenter
                running: true
            }
            Label {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Verificando estado..."
            }
        }
    }
}
