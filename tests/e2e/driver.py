"""Drives the real wubrik under an X server as a player would: xdotool for
keys and the mouse, the accessibility bus (AT-SPI) to read what the window
shows. Each test runs the program from a folder of its own, so the record it
writes is the test's alone; or, given --installed, runs an installed program
where it is, whose record is in the player's data folder."""

import os
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi

# The tests take these from here.
from waiting import Failure, retype, shows_time_limit, wait_for  # noqa: F401

PROMPT_TITLE = "Wubrik"
WINDOW_TITLE = "Wubrikv2.2"
TWIPS_PER_PIXEL = 15
# A point of the window's own surface that no element covers, the falling
# letter included: its column is 1 to 9000 twips from the left and it is at
# most a few hundred wide, so a click left of 10000 twips may land on it, and
# a click on a label is the label's, not the window's.
SURFACE = (12000, 4500)


def xdotool(*args):
    return subprocess.run(["xdotool", *args], check=True, capture_output=True,
                          text=True).stdout.strip()


class Game:
    """One run of the program, from a fresh program folder, with env added to
    the test's environment and the variables in unset taken out."""

    def __init__(self, built_program, folder=None, installed=False, env=None, unset=()):
        if installed:
            # The installed program is run where it is; its record is the
            # player's, in their data folder.
            self.program = built_program
            self.folder = None
            self.record_folder = os.path.join(data_home(), "wubrik")
        else:
            self.folder = folder or tempfile.mkdtemp(prefix="wubrik-e2e-")
            self.program = os.path.join(self.folder, "wubrik")
            self.record_folder = self.folder
            if not os.path.exists(self.program):
                shutil.copy2(built_program, self.program)
                # The program plays its sound through a module beside it.
                for name in ("fire.wav", "wubrik-sound.so"):
                    shutil.copy2(os.path.join(os.path.dirname(built_program), name),
                                 os.path.join(self.folder, name))
        environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                           QT_ACCESSIBILITY="1", **(env or {}))
        environment.pop("QT_QPA_PLATFORM", None)
        for name in unset:
            environment.pop(name, None)
        self.process = subprocess.Popen([self.program], env=environment)

    # --- the program's windows -------------------------------------------

    def application(self):
        def find():
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                try:
                    if app and app.get_process_id() == self.process.pid:
                        return app
                except Exception:  # an application that went away meanwhile
                    continue
            return None
        return wait_for("the program on the accessibility bus", find)

    def x_window(self, title, timeout=10.0):
        def find():
            # --all: xdotool's conditions are otherwise alternatives, and the
            # window of another program with this title would do.
            result = subprocess.run(
                ["xdotool", "search", "--all", "--onlyvisible", "--pid", str(self.process.pid),
                 "--name", f"^{title}$"], capture_output=True, text=True)
            # xdotool's pattern also matches the class ("wubrik") and ignores
            # case, so the exact title is checked here.
            for window in result.stdout.split():
                name = subprocess.run(["xdotool", "getwindowname", window],
                                      capture_output=True, text=True).stdout.strip()
                if name == title:
                    return window
            return None
        return wait_for(f"a window titled {title}", find, timeout)

    def answer_input(self, text, title=PROMPT_TITLE):
        """Types text into the input box and presses OK (Enter); gives the
        moment the answer was sent, as time.monotonic()."""
        window = self.x_window(title)
        xdotool("windowfocus", "--sync", window)
        if text:
            self.type_into_input_box(text)
        answered_at = time.monotonic()
        xdotool("key", "Return")
        wait_for("the input box to close", lambda: window not in self.visible_windows(),
                 timeout=5)
        return answered_at

    def type_into_input_box(self, text, delay_ms=20):
        """Types text into the open input box, over whatever it holds, with
        the keyboard wherever it is, until the box holds the text."""
        def type_once():
            xdotool("key", "ctrl+a", "BackSpace")
            xdotool("type", "--delay", str(delay_ms), text)
        retype(f"{text!r} in the input box", type_once, lambda: self.input_box_text() == text,
               self.input_box_text)

    def input_box_text(self):
        dialog = self._dialog()
        if dialog is None:
            return None
        for node in _walk(dialog):
            if node.getRole() == pyatspi.ROLE_TEXT:
                return _text_of(node)
        return None

    def message_box(self):
        """The open message box's text and buttons, or None."""
        dialog = self._dialog()
        if dialog is None:
            return None
        labels = [node.name for node in _walk(dialog) if node.getRole() == pyatspi.ROLE_LABEL]
        buttons = [node.name for node in _walk(dialog)
                   if node.getRole() == pyatspi.ROLE_PUSH_BUTTON]
        return {"title": dialog.name, "labels": labels, "buttons": buttons}

    def press_button(self, name):
        dialog = wait_for("a message box", self._dialog)
        for node in _walk(dialog):
            if node.getRole() == pyatspi.ROLE_PUSH_BUTTON and \
                    node.name.replace("&", "") == name:
                node.queryAction().doAction(0)
                return
        raise Failure(f"no button {name} in the box")

    def _dialog(self):
        app = self.application()
        for i in range(app.childCount):
            child = app.getChildAtIndex(i)
            if child and child.getRole() in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT) and \
                    child.getState().contains(pyatspi.STATE_SHOWING):
                return child
        return None

    # --- the game window's elements ----------------------------------------

    def form(self):
        app = self.application()

        def find():
            for i in range(app.childCount):
                child = app.getChildAtIndex(i)
                if child and child.name == WINDOW_TITLE and \
                        child.getState().contains(pyatspi.STATE_SHOWING):
                    return child
            return None
        return wait_for("the game window", find)

    def elements(self):
        """Every element of the window: caption or text, place, visibility."""
        found = []
        for node in _walk(self.form()):
            role = node.getRole()
            if role not in (pyatspi.ROLE_LABEL, pyatspi.ROLE_TEXT):
                continue
            extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            found.append({
                "role": "label" if role == pyatspi.ROLE_LABEL else "text",
                "text": node.name if role == pyatspi.ROLE_LABEL else _text_of(node),
                "x": extents.x, "y": extents.y, "width": extents.width,
                "height": extents.height,
                "showing": node.getState().contains(pyatspi.STATE_SHOWING),
            })
        return found

    def element_at(self, left_twips, top_twips, role):
        """The element whose top-left corner is at this place, as described."""
        x, y = left_twips // TWIPS_PER_PIXEL, top_twips // TWIPS_PER_PIXEL
        for element in self.elements():
            if element["role"] == role and abs(element["x"] - x) <= 2 and \
                    abs(element["y"] - y) <= 2:
                return element
        return None

    def text_box(self, left_twips, top_twips):
        element = self.element_at(left_twips, top_twips, "text")
        return element["text"] if element else None

    def falling_letter(self):
        """The one-letter label that falls: its letter and place, or None."""
        for element in self.elements():
            if element["role"] == "label" and element["showing"] and \
                    len(element["text"]) == 1 and element["text"].islower():
                return element
        return None

    def type_keys(self, text):
        window = self.x_window(WINDOW_TITLE)
        xdotool("windowfocus", "--sync", window)
        xdotool("type", "--delay", "30", text)

    def key(self, name):
        window = self.x_window(WINDOW_TITLE)
        xdotool("windowfocus", "--sync", window)
        xdotool("key", name)

    def right_click(self, left_twips, top_twips):
        """Right-clicks the game window at this place (SURFACE, say) and
        waits for the popup menu that opens."""
        before = self.visible_windows()
        x, y = left_twips // TWIPS_PER_PIXEL, top_twips // TWIPS_PER_PIXEL
        # Away and back: mousemove --sync waits for a motion that never comes
        # when the pointer is there already.
        xdotool("mousemove", "--sync", str(x + 5), str(y), "mousemove", "--sync", str(x), str(y))
        xdotool("click", "3")
        wait_for("the popup menu", lambda: self.visible_windows() - before, timeout=5)

    def visible_windows(self):
        """The ids of the program's X windows that show."""
        result = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid",
                                 str(self.process.pid)], capture_output=True, text=True)
        return set(result.stdout.split())

    def wait_exit(self, timeout=5.0):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end")

    def record_bytes(self):
        path = os.path.join(self.record_folder, "game.dat")
        if not os.path.exists(path):
            return None
        with open(path, "rb") as f:
            return f.read()

    def close(self, remove_folder=True):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        if remove_folder and self.folder:
            shutil.rmtree(self.folder, ignore_errors=True)


def data_home():
    """The player's data folder by the XDG rule, which the program follows:
    $XDG_DATA_HOME when absolute, else ~/.local/share."""
    value = os.environ.get("XDG_DATA_HOME", "")
    if os.path.isabs(value):
        return value
    return os.path.join(os.path.expanduser("~"), ".local", "share")


def _walk(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from _walk(child)


def _text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


def run(main):
    """Runs a test's main with the program given on the command line; with
    --installed after it, main is told to run that program as installed."""
    try:
        if sys.argv[2:] == ["--installed"]:
            main(sys.argv[1], installed=True)
        else:
            main(sys.argv[1])
    except Failure as failure:
        print(f"FAILED: {failure}")
        sys.exit(1)
