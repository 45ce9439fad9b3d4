#!/usr/bin/env python3
"""The running program as a screen reader reads it, over the AT-SPI accessibility bus.

Run inside a D-Bus session of its own (dbus-run-session) with an X display (xvfb-run): the
test starts the accessibility bus in that session, switches accessibility on as a screen
reader does, starts the program, and through the accessibility client alone chooses
"Free Play" on the welcome screen, reads the toolbar's buttons and the board's 64 squares,
plays 1.e4 by pressing two squares and waits for the announcement of the move, then gives
the move list the focus and hears which move it is on.

Usage: accessibility_test.py PROGRAM ARTIFACTS_DIR
Prints "skipped: ..." and ends with 0 only when the accessibility client or bus is not installed.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

BUS_LAUNCHERS = ["/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher"]


def skip(why):
    print("skipped: " + why)
    sys.exit(0)


try:
    import gi

    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi, GLib
    import dbus
except (ImportError, ValueError) as error:
    skip("the accessibility client is missing (Debian: python3-pyatspi): %s" % error)

launcher = next((p for p in BUS_LAUNCHERS if os.access(p, os.X_OK)), None)
if launcher is None:
    skip("the accessibility bus is missing (Debian: at-spi2-core)")
# Without its session or display the test was started the wrong way: that is a failure.
if not os.environ.get("DBUS_SESSION_BUS_ADDRESS") or not os.environ.get("DISPLAY"):
    print("FAILED: run under dbus-run-session and xvfb-run (see tests/e2e/CMakeLists.txt)")
    sys.exit(1)

failures = []


def check(condition, what):
    print(("ok     " if condition else "FAILED ") + what, flush=True)
    if not condition:
        failures.append(what)
    return condition


def pump(seconds=0.0):
    """Runs the client's event loop, so that events reach the listeners."""
    deadline = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while True:
        while context.iteration(False):
            pass
        if time.monotonic() >= deadline:
            return
        time.sleep(0.05)


def wait_for(what, timeout=30.0):
    deadline = time.monotonic() + timeout
    while True:
        try:
            answer = what()
        except GLib.Error:
            answer = None
        if answer or time.monotonic() >= deadline:
            return answer
        pump(0.2)


def children(node):
    try:
        return [node.get_child_at_index(i) for i in range(node.get_child_count())]
    except GLib.Error:
        return []


def walk(node, depth=0, limit=40):
    """Every node under `node` (not into the board's squares), with its depth."""
    yield node, depth
    if depth >= limit:
        return
    try:
        if node.get_role() == Atspi.Role.TABLE:
            return
    except GLib.Error:
        return
    for child in children(node):
        if child is not None:
            yield from walk(child, depth + 1, limit)


def role_name(node):
    try:
        return node.get_role_name()
    except GLib.Error:
        return "?"


def name_of(node):
    try:
        return node.get_name() or ""
    except GLib.Error:
        return ""


def actions_of(node):
    try:
        action = node.get_action_iface()
        if action is None:
            return []
        return [action.get_action_name(i) for i in range(action.get_n_actions())]
    except GLib.Error:
        return []


def press(node):
    action = node.get_action_iface()
    for i in range(action.get_n_actions()):
        if action.get_action_name(i).lower() == "press":
            return action.do_action(i)
    return False


def find(root, role, name=None):
    for node, _ in walk(root):
        if role_name(node) == role and (name is None or name_of(node) == name):
            if name is not None or name_of(node):
                return node
    return None


def find_all(root, role):
    return [n for n, _ in walk(root) if role_name(n) == role]


def showing(node):
    try:
        return node.get_state_set().contains(Atspi.StateType.SHOWING)
    except GLib.Error:
        return False


def dump(root, levels):
    """What a screen reader can reach: the nodes on screen, to `levels` deep."""
    lines = []
    hidden_depth = None
    for node, depth in walk(root, limit=levels):
        if hidden_depth is not None and depth > hidden_depth:
            continue
        hidden_depth = None
        if depth > 0 and not showing(node):
            hidden_depth = depth
            continue
        actions = actions_of(node)
        line = "%s%s \"%s\"" % ("  " * depth, role_name(node), name_of(node))
        if actions:
            line += " [%s]" % ", ".join(actions)
        if role_name(node) == "table":
            table = node.get_table_iface()
            line += " %d x %d, %d children" % (
                table.get_n_rows(),
                table.get_n_columns(),
                node.get_child_count(),
            )
        lines.append(line)
    return "\n".join(lines)


def start_accessibility_bus():
    """The session's accessibility bus, switched on as a screen reader switches it on."""
    bus_launcher = subprocess.Popen([launcher, "--launch-immediately"])
    session = dbus.SessionBus()
    ready = wait_for(lambda: session.name_has_owner("org.a11y.Bus"), 20)
    if not check(bool(ready), "the accessibility bus runs in the test's own session"):
        return bus_launcher
    status = session.get_object("org.a11y.Bus", "/org/a11y/bus")
    props = dbus.Interface(status, "org.freedesktop.DBus.Properties")
    props.Set("org.a11y.Status", "IsEnabled", dbus.Boolean(True))
    props.Set("org.a11y.Status", "ScreenReaderEnabled", dbus.Boolean(True))
    return bus_launcher


def run_program(program, artifacts, prefix, body):
    """The program started on the accessibility bus with a home of its own, in which the
    installed engines are not looked for; body(corvina, home) gives the exit code."""
    os.makedirs(artifacts, exist_ok=True)
    bus_launcher = start_accessibility_bus()
    if failures:
        return 1
    Atspi.init()

    home = tempfile.mkdtemp(prefix=prefix)
    env = dict(os.environ)
    env.update(
        HOME=home,
        XDG_DATA_HOME=os.path.join(home, "data"),
        XDG_RUNTIME_DIR=home,
        QT_QPA_PLATFORM="xcb",
        CORVINA_DISCOVER_ENGINES="0",
    )
    corvina = subprocess.Popen([program], env=env)
    try:
        return body(corvina, home)
    finally:
        corvina.kill()
        corvina.wait(10)
        bus_launcher.terminate()
        bus_launcher.wait(10)
        shutil.rmtree(home, ignore_errors=True)


def main():
    program, artifacts = sys.argv[1], sys.argv[2]
    return run_program(program, artifacts, "corvina-a11y-",
                       lambda corvina, home: run(corvina, artifacts))


def run(corvina, artifacts):
    desktop = Atspi.get_desktop(0)

    def application():
        for app in children(desktop):
            if app is not None and name_of(app).lower().startswith("corvina"):
                return app
        return None

    app = wait_for(application, 90)
    if not check(app is not None, "the program is on the accessibility bus"):
        print("applications: %s" % [name_of(a) for a in children(desktop)])
        return 1

    # 1. The welcome screen: its choices are named buttons that can be pressed.
    free_play = wait_for(lambda: find(app, "push button", "Free Play"), 60)
    check(free_play is not None, "the welcome screen offers \"Free Play\" as a button")
    if free_play is None:
        print(dump(app, 6))
        return 1
    welcome = dump(app, 8)
    choices = [n for n in find_all(app, "push button") if name_of(n)]
    check(
        {"Play vs Engine", "Free Play"} <= {name_of(n) for n in choices},
        "the welcome screen's choices are named: %s" % sorted({name_of(n) for n in choices}),
    )
    check(all("Press" in actions_of(n) or "press" in actions_of(n) for n in choices),
          "every choice has a press action")

    # 2. Free Play, chosen as a screen-reader user chooses it: the button's action.
    check(press(free_play), "\"Free Play\" pressed through its action")
    board = wait_for(lambda: find(app, "table", "Chess board"), 30)
    if not check(board is not None, "the game page shows a table named \"Chess board\""):
        print(dump(app, 8))
        return 1
    # The welcome screen fades out above the page; then the page alone is on screen.
    wait_for(lambda: not any(showing(n) for n in find_all(app, "push button")
                             if name_of(n) == "Free Play"), 15)
    page = dump(app, 7)

    # 3. The toolbar's buttons by name.
    names = {name_of(n) for n in find_all(app, "push button")}
    for expected in ["Undo (Ctrl+Z)", "Redo (Ctrl+Y)", "New Game", "Opening Encyclopedia (ECO)",
                     "Play vs Engine", "Flip Board", "Toggle Coordinates",
                     "Toggle Engine Analysis", "Import / Export (PGN & FEN)",
                     "Keyboard Shortcuts (?)"]:
        check(expected in names, "the toolbar has a button named \"%s\"" % expected)

    # 4. The 64 squares with their contents, rows from the top with White at the bottom.
    table = board.get_table_iface()
    check(table.get_n_rows() == 8 and table.get_n_columns() == 8, "the board is 8 x 8")
    squares = [name_of(c) for c in children(board)]
    check(len(squares) == 64, "the board has 64 squares")
    check(squares[:2] == ["a8, black rook", "b8, black knight"], "a8 and b8: %s" % squares[:2])
    check("e2, white pawn" in squares and "e4, empty" in squares, "e2 holds a pawn, e4 is empty")
    check(name_of(table.get_accessible_at(7, 4)) == "e1, white king", "row 8, column 5 is e1")
    # The contents, for the closing note.
    contents = "\n".join(
        "  " + " | ".join(squares[row * 8:(row + 1) * 8]) for row in range(8) if len(squares) == 64
    )

    # 5. The announcement after a move: e2 pressed, then e4.
    heard = []

    def on_event(event):
        try:
            text = name_of(event.source)
        except GLib.Error:
            return
        heard.append((event.type, role_name(event.source), text))

    listener = Atspi.EventListener.new(on_event)
    listener.register("object:property-change:accessible-name")
    pump(0.5)
    e2 = table.get_accessible_at(6, 4)
    e4 = table.get_accessible_at(4, 4)
    check(press(e2), "e2 pressed through its action")
    pump(0.5)
    check(press(e4), "e4 pressed through its action")
    spoken = wait_for(
        lambda: [h for h in heard if h[2] == "White: pawn to e4" and h[1] == "status bar"], 20
    )
    check(bool(spoken), "the move is announced: \"White: pawn to e4\" (heard: %s)" % heard[-6:])
    check(wait_for(lambda: name_of(table.get_accessible_at(4, 4)) == "e4, white pawn", 10),
          "e4 now reads \"e4, white pawn\"")
    moves = wait_for(lambda: find(app, "list", "Moves"), 10)
    check(moves is not None and [name_of(c) for c in children(moves)] == ["1. White: pawn to e4"],
          "the move list reads \"1. White: pawn to e4\"")
    listener.deregister("object:property-change:accessible-name")

    # 6. A dialog: named, its texts readable, its buttons pressable.
    check(press(find(app, "push button", "Keyboard Shortcuts (?)")), "the shortcuts button pressed")
    dialog = wait_for(lambda: find(app, "dialog", "Keyboard Shortcuts"), 10)
    if check(dialog is not None, "a dialog named \"Keyboard Shortcuts\" opens"):
        texts = {name_of(n) for n, _ in walk(dialog)}
        check({"Describe position", "Read clocks"} <= texts,
              "the dialog lists \"Describe position\" and \"Read clocks\"")
        close = find(dialog, "push button", "Close")
        check(close is not None and press(close), "the dialog's \"Close\" pressed")
        check(wait_for(lambda: not any(showing(d) for d in find_all(app, "dialog")), 10),
              "the dialog has closed")

    # 7. The move list by keys: given the focus, it says which move its ring is on.
    focused = []

    def on_focus(event):
        if event.detail1 == 1:
            focused.append((role_name(event.source), name_of(event.source)))

    focus_listener = Atspi.EventListener.new(on_focus)
    focus_listener.register("object:state-changed:focused")
    pump(0.3)
    moves = find(app, "list", "Moves")
    try:
        grabbed = moves is not None and moves.get_component_iface().grab_focus()
    except GLib.Error:
        grabbed = False
    check(grabbed, "the move list takes the focus")
    check(wait_for(lambda: focused and focused[-1] == ("list item", "1. White: pawn to e4"), 10),
          "the focus ends on its move \"1. White: pawn to e4\" (heard: %s)" % focused[-4:])
    focus_listener.deregister("object:state-changed:focused")

    with open(os.path.join(artifacts, "accessibility_tree.txt"), "w", encoding="utf-8") as out:
        out.write("Welcome screen\n" + welcome + "\n\nGame page\n" + page + "\n\nSquares\n"
                  + contents + "\n")
    print("\nGame page, first levels:\n" + page)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
