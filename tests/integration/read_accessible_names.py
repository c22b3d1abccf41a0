#!/usr/bin/env python3
"""Prints, as JSON, what a screen reader finds in one application on the AT-SPI bus: the role,
name, description, whether it is enabled, checked or selected, its value (for sliders) and its extents on
the screen of every object shown on screen, in tree order.

Usage: read_accessible_names.py <process id> [seconds to wait for the application]
"""
import json
import sys
import time

import pyatspi


def application_of(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        if app is not None and app.get_process_id() == pid and app.childCount > 0:
            return app
    return None


def value_of(accessible):
    try:
        value = accessible.queryValue()
    except NotImplementedError:
        return None
    return {"current": value.currentValue, "minimum": value.minimumValue, "maximum": value.maximumValue}


def extents_of(accessible):
    try:
        extents = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    except NotImplementedError:
        return None
    return [extents.x, extents.y, extents.width, extents.height]


def shown_objects(accessible, found):
    state = accessible.getState()
    if state.contains(pyatspi.STATE_SHOWING):
        found.append({"role": accessible.getRoleName(), "name": accessible.name,
                      "description": accessible.description,
                      "enabled": state.contains(pyatspi.STATE_ENABLED),
                      "checked": state.contains(pyatspi.STATE_CHECKED),
                      "selected": state.contains(pyatspi.STATE_SELECTED),
                      "value": value_of(accessible), "extents": extents_of(accessible)})
    for index in range(accessible.childCount):
        child = accessible.getChildAtIndex(index)
        if child is not None:
            shown_objects(child, found)
    return found


def main():
    pid = int(sys.argv[1])
    deadline = time.monotonic() + (float(sys.argv[2]) if len(sys.argv) > 2 else 20)
    app = application_of(pid)
    while app is None and time.monotonic() < deadline:
        time.sleep(0.2)
        app = application_of(pid)
    if app is None:
        print(f"no application with process id {pid} on the accessibility bus", file=sys.stderr)
        return 1
    json.dump(shown_objects(app, []), sys.stdout, ensure_ascii=False)
    return 0


if __name__ == "__main__":
    sys.exit(main())
