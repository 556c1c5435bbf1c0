"""Reads the running VELDRIX Desk through AT-SPI, as a screen reader does: the grid is
a table with its column and row headers and the channels' values in its cells, and
every control the keyboard reaches has a name.

    atspi_desk_probe.py APP_NAME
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
    Atspi.Role.MENU_ITEM,
    Atspi.Role.MENU,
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
    # The table's 5,500 cells are read through its table interface, not walked.
    if node.get_role() == Atspi.Role.TABLE or depth > 30:
        return
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield from nodes(child, depth + 1)


def check(failures, what, found, expected):
    if found != expected:
        failures.append(f"{what}: {found!r}, expected {expected!r}")
    else:
        print(f"ok: {what} is {found!r}")


def main():
    app_name = sys.argv[1]
    app = find_app(app_name, 60)
    if app is None:
        print(f"no application {app_name!r} on the accessibility bus")
        return 1
    failures = []
    seen = list(nodes(app))
    tables = [n for n in seen if n.get_role() == Atspi.Role.TABLE and n.get_name() == "Channels"]
    if len(tables) != 1:
        print("tables seen:", [n.get_name() for n in seen if n.get_role() == Atspi.Role.TABLE])
        print(f"expected one table named 'Channels', found {len(tables)}")
        return 1
    grid = tables[0]
    check(failures, "the grid's rows", Atspi.Table.get_n_rows(grid), 500)
    check(failures, "the grid's columns", Atspi.Table.get_n_columns(grid), 11)
    check(failures, "column 2's header", Atspi.Table.get_column_description(grid, 1),
          "Frequency (MHz)")
    check(failures, "column 5's header", Atspi.Table.get_column_description(grid, 4), "Tag")
    check(failures, "row 500's header", Atspi.Table.get_row_description(grid, 499), "500")
    check(failures, "channel 1's frequency", Atspi.Table.get_accessible_at(grid, 0, 1).get_name(),
          "146.5250")
    check(failures, "channel 2's frequency, moved onto its grid",
          Atspi.Table.get_accessible_at(grid, 1, 1).get_name(), "155.0050")
    check(failures, "channel 1's lockout", Atspi.Table.get_accessible_at(grid, 0, 5).get_name(),
          "off")
    unnamed = [
        f"{n.get_role_name()} under {n.get_parent().get_name()!r}"
        for n in seen
        if n.get_role() in NAMED_ROLES and not n.get_name()
        and n.get_state_set().contains(Atspi.StateType.SHOWING)
    ]
    named = [n for n in seen if n.get_role() in NAMED_ROLES and n.get_name()]
    print(f"{len(named)} controls named:", sorted({n.get_name() for n in named})[:40])
    if unnamed:
        failures.append(f"controls without a name: {unnamed}")
    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
