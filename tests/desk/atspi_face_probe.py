"""Reads the scanner's face in the running VELDRIX Desk through AT-SPI, as a screen
reader does: the display is an object named "Scanner display" whose description is the
display in words, changing as the scanner does; the keypad's keys are buttons that the
screen reader presses by their action; every control the keyboard reaches has a name.

    atspi_face_probe.py APP_NAME
"""
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

NAMED_ROLES = {
    Atspi.Role.PUSH_BUTTON,
    Atspi.Role.COMBO_BOX,
    Atspi.Role.ENTRY,
    Atspi.Role.TEXT,
    Atspi.Role.LIST,
    Atspi.Role.TABLE,
    Atspi.Role.CHECK_BOX,
    Atspi.Role.RADIO_BUTTON,
}


def find_app(name, seconds):
    desktop = Atspi.get_desktop(0)
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_name() == name and app.get_child_count() > 0:
                return app
        time.sleep(0.1)
    return None


def nodes(node, depth=0):
    yield node
    if node.get_role() == Atspi.Role.TABLE or depth > 30:
        return
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield from nodes(child, depth + 1)


def named(app, name, role=None):
    for node in nodes(app):
        if node.get_name() == name and (role is None or node.get_role() == role):
            return node
    return None


def wait_for(display, words, seconds):
    """The display's description once it holds `words`; the last one read otherwise."""
    deadline = time.monotonic() + seconds
    text = ""
    while time.monotonic() < deadline:
        text = display.get_description() or ""
        if words(text):
            return text, True
        time.sleep(0.1)
    return text, False


def press(app, name):
    key = named(app, name, Atspi.Role.PUSH_BUTTON)
    return key is not None and Atspi.Action.do_action(key, 0)


def main():
    app = find_app(sys.argv[1], 60)
    if app is None:
        print(f"no application {sys.argv[1]!r} on the accessibility bus")
        return 1
    failures = []

    def check(what, ok, seen):
        if ok:
            print(f"ok: {what}: {seen!r}")
        else:
            failures.append(f"{what}: {seen!r}")

    display = named(app, "Scanner display")
    if display is None:
        print("no object named 'Scanner display'")
        return 1
    text, ok = wait_for(display, lambda t: "remote" in t and "not followed" not in t, 30)
    check("the display followed, in words", ok, text)
    check("the hit list is a table", named(app, "Hits", Atspi.Role.TABLE) is not None, "Hits")

    check("the keypad's Scan pressed through its action", press(app, "Scan"), "Scan")
    text, ok = wait_for(display, lambda t: "SCANNING" in t, 10)
    check("the display says it scans", ok, text)
    text, ok = wait_for(display, lambda t: t.startswith("channel 2, 154.4300 MHz, FIRE")
                        and "squelch open" in t, 30)
    check("the display stopped on the busy channel, read aloud", ok, text)

    check("the keypad's Manual pressed", press(app, "Manual"), "Manual")
    text, ok = wait_for(display, lambda t: t.startswith("channel 2") and ", scan" not in t, 10)
    check("manual mode on channel 2", ok, text)
    for key in ("Digit 5", "Manual"):
        press(app, key)
        time.sleep(0.3)
    text, ok = wait_for(display, lambda t: t.startswith("channel 5, 460.0250 MHz"), 10)
    check("channel 5 typed on the keypad", ok, text)

    unnamed = [
        f"{n.get_role_name()} under {n.get_parent().get_name()!r}"
        for n in nodes(app)
        if n.get_role() in NAMED_ROLES and not n.get_name()
        and n.get_state_set().contains(Atspi.StateType.SHOWING)
    ]
    if unnamed:
        failures.append(f"controls without a name: {unnamed}")
    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
