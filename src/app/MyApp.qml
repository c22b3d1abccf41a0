import QtQuick
import QtQuick.Controls
import Sonovela

// The root view: the authentication gate under the app-wide page stack and snack bars.
AppWindow {
    id: window

    readonly property alias home: gate.home
    readonly property alias stack: stack

    title: "Sonovela"

    AuthGate {
        id: gate
        // Pages pushed over the old home belong to it and go with it.
        onHomeChanged: stack.pop(null, StackView.Immediate)
    }

    StackView {
        id: stack
        anchors.fill: parent
        focus: true
        initialItem: Loader {
            objectName: "homeLoader"
            focus: true
            sourceComponent: gate.home === AuthGate.Main ? mainHome
                           : gate.home === AuthGate.Login ? loginHome
                           : loadingHome
        }
    }

    Component {
        id: loadingHome
        InitialLoadingScreen {}
    }
    Component {
        id: loginHome
        AnimatedGradientBackground {
            focus: true
            LoginScreen {
                anchors.fill: parent
                focus: true
            }
        }
    }
    Component {
        id: mainHome
        MainScreen {}
    }

    NavigatorHost {
        stack: stack
    }

    SnackBarHost {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        bottomInset: stack.depth === 1 && stack.currentItem && stack.currentItem.item && stack.currentItem.item.snackBarInset !== undefined
                     ? stack.currentItem.item.snackBarInset : 0
    }
}
