import QtQuick

// Scrolls `flickable` so that the control holding the keyboard focus inside it is in view: Tab,
// Enter and typing move the page along, as a mouse user scrolls to what they use.
Item {
    id: root

    required property Flickable flickable
    property real margin: 16
    readonly property Item focusedItem: Window.activeFocusItem

    onFocusedItemChanged: reveal()

    Connections {
        target: root.flickable
        // Rows coming or going move the focused control; the layout settles first.
        function onContentHeightChanged() { Qt.callLater(root.reveal) }
    }

    function isInside(item) {
        for (let ancestor = item; ancestor; ancestor = ancestor.parent) {
            if (ancestor === flickable.contentItem)
                return true;
        }
        return false;
    }

    function reveal() {
        const item = focusedItem;
        if (!item || !isInside(item))
            return;
        const top = item.mapToItem(flickable.contentItem, 0, 0).y - margin;
        const bottom = top + item.height + 2 * margin;
        let y = flickable.contentY;
        if (top < y)
            y = top;
        else if (bottom > y + flickable.height)
            y = Math.min(top, bottom - flickable.height);
        const lowest = flickable.originY + Math.max(0, flickable.contentHeight - flickable.height);
        flickable.contentY = Math.max(flickable.originY, Math.min(y, lowest));
    }
}
