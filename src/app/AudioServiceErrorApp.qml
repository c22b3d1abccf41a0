import QtQuick
import Sonovela

// The root view after a failed start-up: it only asks the user to restart.
AppWindow {
    title: "Sonovela - Error"

    AudioServiceErrorScreen {
        anchors.fill: parent
    }
}
