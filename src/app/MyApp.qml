import QtQuick
import QtQuick.Controls
import Sonovela

// The root view: the authentication gate under the app-wide page stack and snack bars.
AppWindow {
    id: window

    readonly property alias home: gate.home
    readonly property alias stack: stack

    title: "Sonovela"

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

    // The control that last had the keyboard on each page (or the mini player under it), by the
    // page's place in the stack, and whether it showed its focus ring. Moves while pages slide are
    // the stack's own, not the user's: an uncovered page takes the keyboard back to its own last
    // control, wherever the user had it, with its ring if the keyboard had brought it there.
    property var focusByPage: []
    onActiveFocusItemChanged: {
        const page = stack.currentItem;
        if (page && !stack.busy && activeFocusItem && (isWithin(activeFocusItem, page) || isWithin(activeFocusItem, pagePlayer)))
            focusByPage[page.StackView.index] = { item: activeFocusItem, ring: activeFocusItem.visualFocus === true };
    }

    function isWithin(item, ancestor) {
        for (let current = item; current; current = current.parent)
            if (current === ancestor)
                return true;
        return false;
    }

    // The page on top takes the keyboard: an uncovered page gives it back to the control that had
    // it; a page just opened starts at its first control, unless it focuses one of its own or keeps
    // the keyboard itself (takesKeyboard: the full player's Space and arrows).
    function focusCurrentPage() {
        const page = stack.currentItem;
        if (!page)
            return;
        const remembered = focusByPage[page.StackView.index];
        const control = remembered ? remembered.item : null;
        if (control && control.visible && (isWithin(control, page) || isWithin(control, pagePlayer))) {
            control.forceActiveFocus(remembered.ring ? Qt.TabFocusReason : Qt.OtherFocusReason);
            return;
        }
        page.forceActiveFocus();
        if (page.StackView.index === 0 || page.takesKeyboard === true || (activeFocusItem && activeFocusItem.activeFocusOnTab))
            return;
        const first = page.nextItemInFocusChain(true);
        if (first && isWithin(first, page))
            first.forceActiveFocus(Qt.TabFocusReason);
    }

    AuthGate {
        id: gate
        // Pages pushed over the old home belong to it and go with it.
        onHomeChanged: stack.pop(null, StackView.Immediate)
    }

    NowPlayingViewModel {
        id: nowPlaying
    }

    StackView {
        id: stack
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: pagePlayer.top
        focus: true
        onCurrentItemChanged: if (currentItem) Qt.callLater(window.focusCurrentPage)
        // Escape, Alt+Left and the back keys close the top pushed page; keys a page keeps for itself
        // (an open dialog, a field) never reach here.
        Keys.onPressed: event => {
            const isBack = event.key === Qt.Key_Escape || event.key === Qt.Key_Back
                           || (event.key === Qt.Key_Left && event.modifiers === Qt.AltModifier);
            if (isBack && !event.isAutoRepeat)
                event.accepted = navigatorHost.goBack();
        }
        initialItem: Loader {
            id: homeLoader
            objectName: "homeLoader"
            focus: true
            // By file, so the types of a home are loaded only when it is shown (the window is built
            // sooner); main.cpp loads the main screen's ahead once the stored sign-in holds.
            source: gate.home === AuthGate.Main ? "MainScreen.qml"
                  : gate.home === AuthGate.Login ? "LoginHome.qml"
                  : "InitialLoadingScreen.qml"
        }
    }

    // Pages opened over the main screen keep the mini player at their foot, after their own controls
    // in the Tab order (the main screen shows its own above its tab bar). It stays built while a
    // session is current, so the keyboard can come back to it when the full player, which covers
    // it (hidesMiniPlayer), closes. It shows once the main screen has slid away.
    Loader {
        id: pagePlayer
        objectName: "pagePlayerSlot"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: visible ? implicitHeight : 0
        active: gate.home === AuthGate.Main && nowPlaying.hasSession
        visible: active && !homeLoader.visible && stack.currentItem !== null && stack.currentItem.hidesMiniPlayer !== true
        // By file, so a start without a current session does not load the mini player's types.
        source: "../widgets/MiniPlayer.qml"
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
                     ? stack.currentItem.item.snackBarInset : pagePlayer.height
    }
}
