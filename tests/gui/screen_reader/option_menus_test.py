#!/usr/bin/env python3
"""The dashboard's option menus as a screen reader reads them: over AT-SPI, from the real window
on a virtual display, with a private session bus (and with it a private accessibility bus).

Each menu must give its label as its name, the value it shows as its text, that value as the
selected entry of its list (none for a value that is no entry), and a change made with the keys
must announce the new text. Both languages; a delimiter stored in German stays shown as stored in
an English window, where it is no entry of the list.

    option_menus_test.py <dashboard test app>
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

INNER = "--inner"


def run_outside(app):
    """Starts this script again on a virtual display, inside a session bus of its own."""
    for program in ("xvfb-run", "dbus-run-session"):
        if shutil.which(program) is None:
            print(f"{program} is missing (scripts/install-deps)", file=sys.stderr)
            return 1
    # The bus comes second, so that the accessibility services it starts know the display.
    command = ["xvfb-run", "--auto-servernum", "--server-args=-screen 0 1280x800x24",
               "dbus-run-session", "--", sys.executable, os.path.abspath(__file__), INNER, app]
    return subprocess.run(command, timeout=240).returncode


# language -> the stored delimiter, and what each menu must say: label, shown value, and the
# selected entry of its list (None: no entry is selected).
CASES = {
    "de": {
        "delimiter_override": "Komma (,)",
        "menus": [
            ("Excel-Design:", "Blau Mittel 2", "Blau Mittel 2"),
            ("Sprache / Language:", "Deutsch", "Deutsch"),
            ("Erscheinungsbild:", "Light", "Light"),
            ("Trennzeichen (Delimiter):", "Komma (,)", "Komma (,)"),
            ("Zeichenkodierung (Encoding):", "Auto", None),
        ],
        "settings_button": "Einstellungen",
        "encoding_after_key": "Auto-Erkennung",
    },
    "en": {
        "delimiter_override": "Komma (,)",
        "menus": [
            ("Excel Design:", "Blue Medium 2", "Blue Medium 2"),
            ("Language / Sprache:", "English", "English"),
            ("Appearance:", "Light", "Light"),
            ("Delimiter:", "Komma (,)", None),
            ("Encoding:", "Auto", None),
        ],
        "settings_button": "Settings",
        "encoding_after_key": "Auto Detect",
    },
}

DOWN_KEYCODE = 116  # the arrow key down of the virtual display's keyboard


def run_inside(app):
    import gi
    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi, GLib

    failures = []

    def check(condition, message):
        if not condition:
            failures.append(message)

    def pump(seconds, until=lambda: False):
        context = GLib.MainContext.default()
        deadline = time.time() + seconds
        while time.time() < deadline and not until():
            while context.pending():
                context.iteration(False)
            time.sleep(0.02)
        return until()

    def find_all(node, wanted, found):
        try:
            if wanted(node):
                found.append(node)
            for i in range(node.get_child_count()):
                child = node.get_child_at_index(i)
                if child is not None:
                    find_all(child, wanted, found)
        except GLib.Error:
            pass  # a node that went while it was walked
        return found

    def text_of(node):
        return Atspi.Text.get_text(node, 0, -1) if "Text" in node.get_interfaces() else None

    def selected_entries(menu):
        entries = []
        for i in range(menu.get_child_count()):
            entry_list = menu.get_child_at_index(i)
            for k in range(entry_list.get_child_count()):
                cell = entry_list.get_child_at_index(k)
                if cell.get_state_set().contains(Atspi.StateType.SELECTED):
                    entries.append(cell.get_name())
        return entries

    events = []
    listener = Atspi.EventListener.new(
        lambda event: events.append((event.type, event.source.get_name(), event.any_data)))
    listener.register("object:text-changed:insert")

    for language, case in CASES.items():
        settings = tempfile.mkdtemp(prefix="orvanta-screen-reader-")
        with open(os.path.join(settings, "config.json"), "w", encoding="utf-8") as file:
            json.dump({"language": language, "appearance_mode": "Light",
                       "delimiter_override": case["delimiter_override"],
                       "auto_open_explorer": False}, file, ensure_ascii=False)
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
        window = subprocess.Popen([app, settings], env=env)
        try:
            application = []

            def arrived():
                desktop = Atspi.get_desktop(0)
                application[:] = [desktop.get_child_at_index(i)
                                  for i in range(desktop.get_child_count())
                                  if desktop.get_child_at_index(i) is not None and
                                  desktop.get_child_at_index(i).get_process_id() == window.pid]
                return bool(application) and bool(find_all(
                    application[0], lambda n: n.get_role() == Atspi.Role.COMBO_BOX, []))

            if not pump(30, arrived):
                failures.append(f"{language}: the window never appeared on the accessibility bus")
                continue
            root = application[0]
            menus = {menu.get_name(): menu for menu in find_all(
                root, lambda n: n.get_role() == Atspi.Role.COMBO_BOX, [])}
            for label, shown, selected in case["menus"]:
                menu = menus.get(label)
                check(menu is not None, f"{language}: no menu named {label!r} among {sorted(menus)}")
                if menu is None:
                    continue
                check(text_of(menu) == shown,
                      f"{language}: {label!r} reads {text_of(menu)!r}, shows {shown!r}")
                check(selected_entries(menu) == ([selected] if selected else []),
                      f"{language}: {label!r} selects {selected_entries(menu)} in its list, "
                      f"not {selected!r}")

            # A change made with the keys on the focused menu is told as the new text.
            buttons = find_all(root, lambda n: n.get_role() == Atspi.Role.PUSH_BUTTON and
                               n.get_name() == case["settings_button"], [])
            encoding = menus.get(case["menus"][4][0])
            if not buttons or encoding is None:
                failures.append(f"{language}: no settings button or encoding menu")
                continue
            Atspi.Action.do_action(buttons[0], 0)
            Atspi.Component.grab_focus(encoding)
            focused = pump(5, lambda: encoding.get_state_set().contains(Atspi.StateType.FOCUSED))
            check(focused, f"{language}: the encoding menu did not take the focus")
            events.clear()
            Atspi.generate_keyboard_event(DOWN_KEYCODE, None, Atspi.KeySynthType.PRESSRELEASE)
            expected = case["encoding_after_key"]
            told = pump(5, lambda: (("object:text-changed:insert", encoding.get_name(), expected)
                                    in events))
            check(told, f"{language}: choosing {expected!r} was not announced: {events}")
            check(text_of(encoding) == expected,
                  f"{language}: after the key the menu reads {text_of(encoding)!r}")
            check(selected_entries(encoding) == [expected],
                  f"{language}: after the key the list selects {selected_entries(encoding)}")
            with open(os.path.join(settings, "config.json"), encoding="utf-8") as file:
                stored = json.load(file).get("encoding_override")
            check(stored == expected, f"{language}: the choice was stored as {stored!r}")
            print(f"{language}: {len(menus)} menus read, the change announced: {told}")
        finally:
            window.terminate()
            window.wait(timeout=30)
            shutil.rmtree(settings, ignore_errors=True)

    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) >= 3 and sys.argv[1] == INNER:
        sys.exit(run_inside(sys.argv[2]))
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(run_outside(sys.argv[1]))
