import QtQuick
import QtQuick.Controls
import Sonovela

// The root view: the authentication gate under the app-wide page stack and snack bars.
AppWindow {
    id: window

    readonly property alias home: gate.home
    readonly property alias stack: stack

    title: "Sonovela"

    onActiveChanged: desktop.setActive(active)
    // Closing the window quits the normal way: playback stops and its position is saved first.
    onClosing: close => {
        if (!desktop.mayClose) {
            close.accepted = false;
            desktop.quit();
        }
    }

    DesktopWindowBridge {
        id: desktop

        // How the window was last shown, so bringing it back from the task bar keeps it maximised.
        property int shownVisibility: Window.Windowed

        Component.onCompleted: setActive(window.active)
        onRaiseRequested: {
            if (window.visibility === Window.Minimized || window.visibility === Window.Hidden)
                window.visibility = shownVisibility;
            window.raise();
            window.requestActivate();
        }
    }
    onVisibilityChanged: visibility => {
        if (visibility !== Window.Minimized && visibility !== Window.Hidden)
            desktop.shownVisibility = visibility;
    }

    Shortcut {
        sequence: "Ctrl+Q"
        context: Qt.ApplicationShortcut
        onActivated: desktop.quit()
    }

    AuthGate {
        id: gate
        // Pages pushed over the old home belong to it and go with it.
        onHomeChanged: stack.pop(null, StackView.Immediate)
    }

    StackView {
        id: stack
        anchors.fill: parent
        focus: true
        // The page on top takes the keyboard, also when it is uncovered by a pop.
        onCurrentItemChanged: if (currentItem) currentItem.forceActiveFocus()
        // Escape, Alt+Left and the back keys close the top pushed page; keys a page keeps for itself
        // (an open dialog, a field) never reach here.
        Keys.onPressed: event => {
            const isBack = event.key === Qt.Key_Escape || event.key === Qt.Key_Back
                           || (event.key === Qt.Key_Left && event.modifiers === Qt.AltModifier);
            if (isBack && !event.isAutoRepeat)
                event.accepted = navigatorHost.goBack();
        }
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

    // The mouse's back button, wherever the pointer is: above the pages, which would take the
    // press themselves; every other button passes through to them.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.BackButton
        onClicked: navigatorHost.goBack()
    }

    NavigatorHost {
        id: navigatorHost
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
