"""Reads the running window through AT-SPI, as a screen reader does, and checks that
the list-file label gives the path of the loaded list.

    atspi_probe.py APP_NAME EXPECTED_PATH
"""
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def find_app(name, seconds):
    desktop = Atspi.get_desktop(0)
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            # The window appears a little after the application registers.
            if app is not None and app.get_name() == name and app.get_child_count() > 0:
                return app
        time.sleep(0.1)
    return None


def nodes(node):
    yield node
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield from nodes(child)


def main():
    app_name, expected = sys.argv[1], sys.argv[2]
    app = find_app(app_name, 60)
    if app is None:
        print(f"no application {app_name!r} on the accessibility bus")
        return 1
    labels = [n for n in nodes(app) if n.get_role() == Atspi.Role.LABEL]
    found = [n for n in labels if n.get_name() == "List file"]
    if len(found) != 1:
        print("labels seen:", [(n.get_name(), n.get_description()) for n in labels])
        print(f"expected one label named 'List file', found {len(found)}")
        return 1
    said = f"{found[0].get_name()}, {found[0].get_description()}"
    print(f"a screen reader reads: {said!r}")
    if found[0].get_description() != expected:
        print(f"expected the description {expected!r}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
