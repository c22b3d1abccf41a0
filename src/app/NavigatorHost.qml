import QtQuick
import QtQuick.Controls
import Sonovela

// Carries out the Navigator's requests on the root page stack; screens are named by their type.
NavigatorBridge {
    id: host

    required property StackView stack
    property var components: ({})

    // Each pushed page carries the request that opened it.
    function componentFor(screen) {
        if (!components[screen])
            components[screen] = Qt.createQmlObject("import QtQml\nimport Sonovela\nComponent { " + screen
                                                    + " { property string navigatorRequest } }",
                                                    host, "navigator/" + screen);
        return components[screen];
    }

    // Closes the top pushed page, as its back arrow does, unless the page says it cannot go now
    // (canGoBack: false, for example while it saves). True when a page was closed.
    function goBack() {
        if (stack.depth < 2 || stack.currentItem.canGoBack === false)
            return false;
        stack.pop();
        return true;
    }

    onPushRequested: (screen, arguments) => {
        const request = screen + JSON.stringify(arguments);
        // A repeated request for the page on top (a double click, a notification's action) opens no copy.
        if (stack.currentItem && stack.currentItem.navigatorRequest === request)
            return;
        stack.push(componentFor(screen), Object.assign({ navigatorRequest: request }, arguments));
    }
    onPopRequested: stack.pop()
    onPopToFirstRequested: stack.pop(null)

    // However a page closes (its back arrow, a key, a request), the title bar under it waits a moment.
    property int shownDepth: 1 // the home page; no binding, the handler below keeps it
    readonly property Connections depthWatch: Connections {
        target: host.stack
        function onDepthChanged() {
            if (host.stack.depth < host.shownDepth)
                host.notePageClosed();
            host.shownDepth = host.stack.depth;
        }
    }
}
