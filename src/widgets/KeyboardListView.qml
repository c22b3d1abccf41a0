import QtQuick

// A list view the keyboard can use: one Tab stop that hands the focus to the current row, shown
// with its focus ring and kept in view; the arrows move between rows; Tab and Shift+Tab walk the
// focused row's own controls (a DJ link, stars, a send button) before they leave the list.
ListView {
    id: list

    keyNavigationEnabled: true
    activeFocusOnTab: true

    onActiveFocusChanged: {
        if (!activeFocus || count === 0)
            return;
        if (currentIndex < 0)
            currentIndex = 0;
        positionViewAtIndex(currentIndex, ListView.Contain);
        focusCurrentRow(Qt.TabFocusReason);
    }
    // The arrows move the current row; the ring follows it.
    onCurrentItemChanged: if (activeFocus) focusCurrentRow(Qt.TabFocusReason)

    // Unless the row or one of its controls already has it.
    function focusCurrentRow(reason) {
        if (currentItem && !isWithin(Window.activeFocusItem, currentItem))
            currentItem.forceActiveFocus(reason);
    }

    // The current row and, after it, the visible, enabled controls inside it that Tab reaches.
    function rowStops() {
        const stops = [];
        const collect = item => {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i];
                if (!child.visible || !child.enabled)
                    continue;
                if (child.activeFocusOnTab)
                    stops.push(child);
                collect(child);
            }
        };
        if (currentItem) {
            stops.push(currentItem);
            collect(currentItem);
        }
        return stops;
    }

    function isWithin(item, ancestor) {
        for (let current = item; current; current = current.parentItem)
            if (current === ancestor)
                return true;
        return false;
    }

    // The first Tab stop outside the list after (or before) `item`: the other rows and their
    // controls are passed over.
    function stopOutside(item, forward) {
        let next = item.nextItemInFocusChain(forward);
        for (let steps = 0; next && isWithin(next, list) && steps < 1000; ++steps)
            next = next.nextItemInFocusChain(forward);
        return next && !isWithin(next, list) ? next : null;
    }

    // Moves the focus to the row's next (or previous) stop, or out of the list past its other rows.
    function moveFocus(forward) {
        const reason = forward ? Qt.TabFocusReason : Qt.BacktabFocusReason;
        const focused = Window.activeFocusItem;
        const stops = rowStops();
        const at = stops.indexOf(focused);
        const next = at + (forward ? 1 : -1);
        const target = at >= 0 && next >= 0 && next < stops.length ? stops[next] : stopOutside(focused, forward);
        if (target)
            target.forceActiveFocus(reason);
    }

    Keys.onTabPressed: moveFocus(true)
    Keys.onBacktabPressed: moveFocus(false)
}
