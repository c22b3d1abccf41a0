import QtQuick
import QtQuick.Controls
import Sonovela

// Carries out the Navigator's requests on the root page stack; screens are named by their type.
NavigatorBridge {
    id: host

    required property StackView stack
    property var components: ({})

    function componentFor(screen) {
        if (!components[screen])
            components[screen] = Qt.createQmlObject("import QtQml\nimport Sonovela\nComponent { " + screen + " {} }",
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

    onPushRequested: (screen, arguments) => stack.push(componentFor(screen), arguments)
    onPopRequested: stack.pop()
    onPopToFirstRequested: stack.pop(null)
}
