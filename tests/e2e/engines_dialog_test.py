#!/usr/bin/env python3
"""Another engine set up through the engines dialog, in the running program, over the AT-SPI
accessibility bus as a screen-reader user would do it.

From the game page: the toolbar's "Engines", "Add Engine…", /usr/games/stockfish typed into
the file dialog's name field and opened; once its handshake is done the engine is listed and
its form shows "Threads", set to 2; "Engine for analysis" set to it; the dialog closed. Then
the toolbar's "Toggle Engine Analysis", and the engine panel names stockfish and shows a depth.
The settings file holds the choice and Threads 2, and stockfish runs as the program's child.
Screenshots: ARTIFACTS_DIR/engines_dialog_added.png (the dialog with stockfish's form) and
ARTIFACTS_DIR/engines_dialog_analysis.png (the panel analysing).

Usage: engines_dialog_test.py PROGRAM ARTIFACTS_DIR SCREEN_GRAB
Prints "skipped: ..." and ends with 0 when stockfish, the accessibility client or the bus is
not installed.
"""

import json
import os
import re
import subprocess
import sys

STOCKFISH = "/usr/games/stockfish"

if not os.access(STOCKFISH, os.X_OK):
    print("skipped: stockfish is not installed (Debian: stockfish)")
    sys.exit(0)

# The accessibility test's helpers: the bus, the waits and the walks of the tree. Importing it
# skips as it does when the client or the bus is missing.
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import accessibility_test as a11y  # noqa: E402
from accessibility_test import (  # noqa: E402
    Atspi,
    GLib,
    check,
    children,
    dump,
    find,
    find_all,
    name_of,
    press,
    role_name,
    showing,
    wait_for,
    walk,
)

failures = a11y.failures


def fresh_name(node):
    """The name as the program says it now, not as the client cached it."""
    try:
        node.clear_cache()
    except GLib.Error:
        pass
    return name_of(node)


def fresh_description(node):
    try:
        node.clear_cache()
        return node.get_description() or ""
    except GLib.Error:
        return ""


def find_showing(root, role, name=None, pattern=None):
    for node, _ in walk(root):
        if role_name(node) != role or not showing(node):
            continue
        text = name_of(node)
        if name is not None and text != name:
            continue
        if pattern is not None and not re.search(pattern, text):
            continue
        return node
    return None


def labelled(root, role, label):
    """The control of `role` that a label of that text names (a combo box's own name is its
    current text: its label comes through the relation)."""
    for node, _ in walk(root):
        if role_name(node) != role or not showing(node):
            continue
        try:
            relations = node.get_relation_set()
        except GLib.Error:
            continue
        for relation in relations:
            if relation.get_relation_type() != Atspi.RelationType.LABELLED_BY:
                continue
            targets = [relation.get_target(i) for i in range(relation.get_n_targets())]
            if any(name_of(t) == label for t in targets):
                return node
    return None


def extents(node):
    try:
        box = Atspi.Component.get_extents(node, Atspi.CoordType.SCREEN)
        return box.x, box.y, box.width, box.height
    except (GLib.Error, AttributeError):
        return None


def grab(tool, path, box=None):
    env = dict(os.environ, QT_QPA_PLATFORM="xcb")
    args = [tool, path] + ([str(v) for v in box] if box else [])
    done = subprocess.run(args, env=env, timeout=30)
    check(done.returncode == 0 and os.path.exists(path), "screenshot saved: %s" % path)


def stockfish_children(pid):
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/cmdline" % entry, "rb") as f:
                program = f.read().split(b"\0")[0].decode()
            with open("/proc/%s/status" % entry) as f:
                parent = re.search(r"^PPid:\s+(\d+)", f.read(), re.M)
        except OSError:
            continue
        if program == STOCKFISH and parent and int(parent.group(1)) == pid:
            found.append(int(entry))
    return found


def threads_of(pid):
    try:
        with open("/proc/%d/status" % pid) as f:
            return int(re.search(r"^Threads:\s+(\d+)", f.read(), re.M).group(1))
    except (OSError, AttributeError):
        return 0


def roster(home):
    """The engine list as stored in the settings file; None while there is none."""
    try:
        with open(os.path.join(home, "data", "corvina_data", "settings.json")) as f:
            return json.loads(json.load(f)["engines"])
    except (OSError, ValueError, KeyError):
        return None


def main():
    program, artifacts, screen_grab = sys.argv[1], sys.argv[2], sys.argv[3]

    def body(corvina, home):
        code = run(corvina, home, artifacts, screen_grab)
        if code:
            grab(screen_grab, os.path.join(artifacts, "engines_dialog_failure.png"))
        return code

    # Only the engine added through the dialog is listed: none is looked for.
    return a11y.run_program(program, artifacts, "corvina-engines-", body)


def run(corvina, home, artifacts, screen_grab):
    desktop = Atspi.get_desktop(0)

    def application():
        for app in children(desktop):
            if app is not None and name_of(app).lower().startswith("corvina"):
                return app
        return None

    app = wait_for(application, 90)
    if not check(app is not None, "the program is on the accessibility bus"):
        return 1
    free_play = wait_for(lambda: find(app, "push button", "Free Play"), 60)
    if not check(free_play is not None and press(free_play), "\"Free Play\" pressed"):
        return 1
    if not check(wait_for(lambda: find(app, "table", "Chess board"), 30) is not None,
                 "the game page is up"):
        return 1
    wait_for(lambda: not find_showing(app, "push button", "Free Play"), 15)

    # 1. The dialog from the toolbar.
    toolbar = wait_for(lambda: find_showing(app, "tool bar"), 10)
    engines = toolbar and wait_for(lambda: find_showing(toolbar, "push button", "Engines"), 10)
    if not check(engines is not None and press(engines), "the toolbar's \"Engines\" pressed"):
        print(dump(app, 7))
        return 1
    dialog = wait_for(lambda: find_showing(app, "dialog", "Engines"), 15)
    if not check(dialog is not None, "a dialog named \"Engines\" opens"):
        print(dump(app, 8))
        return 1

    # 2. "Add Engine…", then the path typed into the file dialog's name field.
    add = find_showing(dialog, "push button", "Add Engine\u2026")
    if not check(add is not None and press(add), "\"Add Engine\u2026\" pressed"):
        print(dump(dialog, 10))
        return 1
    files = wait_for(lambda: find_showing(app, "dialog", "Add Engine")
                     or find_showing(app, "file chooser", "Add Engine"), 20)
    if not check(files is not None, "the file dialog \"Add Engine\" opens"):
        print(dump(app, 4))
        return 1
    name_field = wait_for(lambda: find_showing(files, "text", pattern=r"^File name"), 10)
    if not check(name_field is not None, "the file dialog has a \"File name\" field"):
        print(dump(files, 12))
        return 1
    typed = Atspi.EditableText.set_text_contents(name_field, STOCKFISH)
    check(typed and wait_for(lambda: Atspi.Text.get_text(name_field, 0, -1) == STOCKFISH, 5),
          "the path entered in it")
    open_button = wait_for(lambda: find_showing(files, "push button", "Open"), 10)
    if not check(open_button is not None and press(open_button), "the file dialog's \"Open\""):
        print(dump(files, 12))
        return 1
    check(wait_for(lambda: not showing(files), 15), "the file dialog has closed")

    # 3. Listed once its handshake is done, selected, with its form: Threads to 2.
    entry = wait_for(lambda: find_showing(dialog, "list item", pattern=r"^Stockfish"), 30)
    if not check(entry is not None, "stockfish is listed by the name it gives"):
        print(dump(dialog, 12))
        return 1
    check(wait_for(lambda: find_showing(dialog, "label", pattern=r"^Stockfish .* by "), 20),
          "its name and author above its options")
    threads = wait_for(lambda: find_showing(dialog, "spin button", "Threads"), 20)
    if not check(threads is not None, "its form has a spin box named \"Threads\""):
        print(dump(dialog, 14))
        return 1
    low, high = Atspi.Value.get_minimum_value(threads), Atspi.Value.get_maximum_value(threads)
    check(low == 1 and high > 2, "Threads offers its range: %g to %g" % (low, high))
    check(Atspi.Value.set_current_value(threads, 2)
          and wait_for(lambda: Atspi.Value.get_current_value(threads) == 2, 5),
          "Threads set to 2")

    # 4. "Engine for analysis": its list opened, stockfish chosen in it.
    choice = labelled(dialog, "combo box", "Engine for analysis")
    if not check(choice is not None, "a choice named \"Engine for analysis\""):
        print(dump(dialog, 14))
        return 1
    check(choose(choice, r"^Stockfish"),
          "stockfish chosen in its list: the choice reads \"%s\"" % fresh_name(choice))
    box = extents(dialog)
    grab(screen_grab, os.path.join(artifacts, "engines_dialog_added.png"), box)

    close = find_showing(dialog, "push button", "Close")
    check(close is not None and press(close), "the dialog's \"Close\" pressed")
    check(wait_for(lambda: not find_showing(app, "dialog", "Engines"), 10),
          "the dialog has closed")

    stored = wait_for(lambda: stored_choice(home), 10)
    check(stored is not None, "the settings file holds stockfish for analysis with Threads 2 "
          "(%s)" % roster(home))

    # 5. Analysis on: the panel names stockfish and shows the depth it reached.
    analysis = find_showing(app, "push button", "Toggle Engine Analysis")
    check(analysis is not None and press(analysis), "\"Toggle Engine Analysis\" pressed")
    panel = wait_for(lambda: find_showing(app, "panel", pattern=r"^Engine: "), 10)
    if not check(panel is not None, "the engine panel is on the bus"):
        print(dump(app, 8))
        return 1
    check(wait_for(lambda: re.match(r"^Engine: Stockfish", fresh_name(panel)), 10),
          "the engine panel names the engine: \"%s\"" % fresh_name(panel))
    depth = wait_for(lambda: depth_of(fresh_description(panel)), 30)
    check(depth is not None, "the engine panel shows a depth: \"%s\""
          % fresh_description(panel))
    running = wait_for(lambda: stockfish_children(corvina.pid), 10)
    check(running and len(running) == 1, "stockfish runs as the program's own child")
    # Threads 2 reached it: two search threads beside the one reading the program's commands.
    check(running and wait_for(lambda: threads_of(running[0]) >= 3, 10),
          "stockfish searches with 2 threads (%d threads in all)"
          % (threads_of(running[0]) if running else 0))
    # The program's own window, drawn without the window manager's frame; the panel shows the
    # depth read above or a later one.
    window = next((w for w in children(app) if name_of(w) == "Corvina Chess"), None)
    grab(screen_grab, os.path.join(artifacts, "engines_dialog_analysis.png"),
         extents(window) if window else None)
    print("engine panel: %s | %s" % (fresh_name(panel), fresh_description(panel)))
    return 1 if failures else 0


def depth_of(description):
    found = re.search(r"Depth: (\d+)", description)
    return int(found.group(1)) if found and int(found.group(1)) > 0 else None


def stored_choice(home):
    data = roster(home)
    if not data:
        return None
    chosen = data.get("engines", {}).get(data.get("analysis"), {})
    if chosen.get("path") == STOCKFISH and chosen.get("values", {}).get("Threads") == "2":
        return chosen
    return None


def key(keysym):
    return Atspi.generate_keyboard_event(keysym, None, Atspi.KeySynthType.SYM)


def states(node):
    try:
        node.clear_cache()
        return node.get_state_set()
    except GLib.Error:
        return None


def choose(choice, pattern):
    """As by keys: the choice's list opened, Down until the wanted item is the current one,
    then Return. The open list has the keyboard to itself."""
    if not press(choice):
        return False
    items = wait_for(lambda: [n for n in find_all(choice, "list item")
                              if states(n) and states(n).contains(Atspi.StateType.SHOWING)], 10)
    if not items:
        print(dump(choice, 4))
        return False
    wanted = next((n for n in items if re.search(pattern, name_of(n))), None)
    if wanted is None:
        return False

    def current():
        return next((n for n in items if states(n) and states(n).contains(
            Atspi.StateType.SELECTED)), None)

    # A key lost on a busy machine is sent again.
    for _ in range(len(items) + 3):
        now = wait_for(current, 5)
        if now is not None and name_of(now) == name_of(wanted):
            key(0xFF0D)  # Return
            return wait_for(lambda: re.search(pattern, fresh_name(choice)), 5)
        key(0xFF54)  # Down
        wait_for(lambda: current() is not None and name_of(current()) != name_of(now), 5)
    return False


if __name__ == "__main__":
    sys.exit(main())
