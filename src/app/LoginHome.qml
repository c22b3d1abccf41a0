import QtQuick
import Sonovela

// The home of a signed-out user: the login screen over the backdrop.
AnimatedGradientBackground {
    focus: true

    LoginScreen {
        anchors.fill: parent
        focus: true
    }
}
