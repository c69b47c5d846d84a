"""Drives the real wubrik.exe under Wine as a player would, with xdotool for
keys and the mouse, and reads back what it shows through Win32 itself: the
tests' inspector (a Windows program in the same Wine prefix) lists each
game's windows with their class, text, state and place.

Each game runs from a folder of its own, so its record is the test's alone.
The Wine prefix, the X display and the locale come from the environment
(scripts/test-windows.sh sets them)."""

import functools
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "e2e"))
import waiting  # noqa: E402

WINE = os.environ.get("WUBRIK_WINE", "/usr/lib/wine/wine64")
TWIPS_PER_PIXEL = 15
# Keys typed on after a box's Return come this far apart, as in the Linux
# desktop test: ten of them span the 100 ms or so until the next window of the
# game holds the keyboard under a window manager.
TYPED_ON_DELAY_MS = "8"


Failure = waiting.Failure
# Wine starts its services with its first window: everything comes slower.
wait_for = functools.partial(waiting.wait_for, timeout=20.0)
shows_time_limit = waiting.shows_time_limit


def check(condition, what):
    if not condition:
        raise Failure(what)


def xdotool(*args):
    return subprocess.run(["xdotool", *args], check=True, capture_output=True,
                          text=True).stdout.strip()


class Inspector:
    """The inspector program, kept running: one command, one line of JSON."""

    def __init__(self, program):
        self.process = subprocess.Popen([WINE, program], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True, encoding="utf-8")

    def ask(self, command):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()
        line = self.process.stdout.readline()
        if not line:
            raise Failure("the inspector stopped")
        return json.loads(line)

    def close(self):
        if self.process.poll() is None:
            self.process.stdin.close()
            self.process.wait(timeout=10)


def walk(window):
    yield window
    for child in window["children"]:
        yield from walk(child)


class Game:
    """One run of wubrik.exe from a fresh program folder."""

    def __init__(self, program_folder, inspector, record=None):
        self.folder = tempfile.mkdtemp(prefix="wubrik-wine-")
        for name in ("wubrik.exe", "fire.wav"):
            shutil.copy2(os.path.join(program_folder, name), self.folder)
        if record is not None:
            with open(self.record_path(), "wb") as f:
                f.write(record)
        self.inspector = inspector
        # Wine's Z: drive is the root of the Linux file system.
        self.windows_path = "Z:" + os.path.join(self.folder, "wubrik.exe").replace("/", "\\")
        self.process = subprocess.Popen([WINE, "wubrik.exe"], cwd=self.folder,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.started = time.monotonic()

    def record_path(self):
        return os.path.join(self.folder, "game.dat")

    def record_bytes(self):
        if not os.path.exists(self.record_path()):
            return None
        with open(self.record_path(), "rb") as f:
            return f.read()

    # --- what the game shows ---------------------------------------------

    def windows(self):
        return self.inspector.ask("windows " + self.windows_path)

    def shown(self, window_class, text=None):
        for window in self.windows():
            if window["class"] == window_class and window["visible"] and \
                    (text is None or window["text"] == text):
                return window
        return None

    def form(self):
        return self.shown("FormWindow")

    def dialog(self, title=None):
        return self.shown("#32770", title)

    def element_at(self, left_twips, top_twips, window_class=None):
        """The element whose top-left corner is at this place in the form."""
        form = self.form()
        if not form:
            return None
        x = form["rect"][0] + round(left_twips / TWIPS_PER_PIXEL)
        y = form["rect"][1] + round(top_twips / TWIPS_PER_PIXEL)
        for child in form["children"]:
            if (window_class is None or child["class"] == window_class) and \
                    abs(child["rect"][0] - x) <= 1 and abs(child["rect"][1] - y) <= 1:
                return child
        return None

    def text_at(self, left_twips, top_twips):
        element = self.element_at(left_twips, top_twips)
        return element["text"] if element else None

    def focused(self):
        for window in self.windows():
            for node in walk(window):
                if node["focused"]:
                    return node
        return None

    def labels(self):
        form = self.form()
        return [c for c in form["children"] if c["class"] == "Static"] if form else []

    # --- the player's hands ----------------------------------------------

    def type_text(self, text):
        xdotool("type", "--delay", "40", text)

    def key(self, *names):
        xdotool("key", "--delay", "40", *names)

    def return_typing_on(self, *keys):
        """Return, and the keys right after it as one burst: a fast typist's
        next keys, over the whole moment in which the next window of the game
        takes the keyboard."""
        if keys:
            xdotool("key", "--delay", TYPED_ON_DELAY_MS, "Return", *keys)
        else:
            self.key("Return")

    def answer_input(self, text, title=None, focus=False, typed_on=()):
        """Types text into the open input box and presses OK with Return; with
        focus, gives the box the X focus first; with typed_on, those keys
        follow the Return at once, a key every TYPED_ON_DELAY_MS, as a player
        typing on for the game. Gives the moment the answer was sent, as
        time.monotonic()."""
        box = wait_for("an input box", lambda: self.dialog(title))
        if focus:
            self.focus_x_window(box["text"])
        # Wine gives every key to the window in front, whichever X window it
        # was typed at, and a box is shown a moment before it is in front:
        # typed into that moment, the name went to the game already running.
        box = self.wait_in_front(box["text"])
        entry = next(c for c in box["children"] if c["class"] == "Edit")
        check(entry["focused"], "the input box's entry line does not have the keyboard")

        def type_once():
            self.key("ctrl+a", "BackSpace")
            if text:
                self.type_text(text)
        waiting.retype(f"{text!r} in the input box", type_once,
                       lambda: self.entry_text() == text, self.entry_text)
        answered_at = time.monotonic()
        self.return_typing_on(*typed_on)
        wait_for("the input box to close", lambda: not self.dialog(box["text"]))
        return answered_at

    def wait_in_front(self, title):
        """Waits until this game's shown box of that title is the window in
        front, and gives it."""
        try:
            return wait_for(f"{title!r} in front",
                            lambda: (box := self.dialog(title)) and box["foreground"] and box,
                            timeout=5)
        except Failure:
            raise Failure(f"the box {title!r} is shown but never came in front") from None

    def entry_text(self):
        box = self.dialog()
        if not box:
            return None
        return next((c["text"] for c in box["children"] if c["class"] == "Edit"), None)

    def right_click_surface(self, left_twips, top_twips):
        form = wait_for("the game window", self.form)
        x = form["rect"][0] + left_twips // TWIPS_PER_PIXEL
        y = form["rect"][1] + top_twips // TWIPS_PER_PIXEL
        self.move_pointer(x, y)
        xdotool("click", "3")
        return wait_for("the popup menu", lambda: self.shown("#32768"))

    def move_pointer(self, x, y):
        """Puts the pointer at x, y on the screen. Not with mousemove --sync,
        which waits 15 s for a motion that never comes when the pointer is
        already there."""
        xdotool("mousemove", str(x), str(y))
        wait_for(f"the pointer at {x}, {y}", lambda: pointer_at() == (x, y), timeout=5)

    def focus_x_window(self, title):
        """Gives the X focus to this game's shown window of that title: for a
        program just started while another has the keyboard, or a box of a
        game that is not the one in front. Wine marks each X window with the
        process id of its program."""
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid",
                                str(self.process.pid), "--name", f"^{title}$"],
                               capture_output=True, text=True).stdout.split()
        check(found, f"no X window titled {title!r} for this game")
        xdotool("windowfocus", "--sync", found[-1])

    def x_geometry(self, title):
        """Where the X server has this game's window of that title: [x, y,
        width, height]. Wine keeps its own idea of a window's place, which the
        X window need not follow."""
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid",
                                str(self.process.pid), "--name", f"^{title}$"],
                               capture_output=True, text=True).stdout.split()
        check(found, f"no X window titled {title!r} for this game")
        shell = xdotool("getwindowgeometry", "--shell", found[-1])
        values = dict(line.split("=", 1) for line in shell.splitlines() if "=" in line)
        return [int(values[key]) for key in ("X", "Y", "WIDTH", "HEIGHT")]

    def wait_exit(self, timeout=5.0):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"the program did not end within {timeout} s")

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.folder, ignore_errors=True)


def pointer_at():
    shell = xdotool("getmouselocation", "--shell")
    values = dict(line.split("=", 1) for line in shell.splitlines() if "=" in line)
    return int(values["X"]), int(values["Y"])


def pixels(picture=None, keep=None):
    """The colours of a picture file, or without one of the whole X display as
    it shows now, through ImageMagick: width, height and a function giving the
    (red, green, blue) at x, y. With keep, the colours are also written to
    that file, to be looked at after a failure."""
    command = ["convert", picture] if picture else ["import", "-window", "root"]
    ppm = subprocess.run([*command, "-depth", "8", "ppm:-"], check=True,
                         capture_output=True).stdout
    if keep:
        with open(keep, "wb") as f:
            f.write(ppm)
    # P6, the width, the height and 255, each after a blank, then one blank.
    header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", ppm)
    width, height = int(header[1]), int(header[2])
    data = ppm[header.end():]

    def colour(x, y):
        start = (y * width + x) * 3
        return tuple(data[start:start + 3])
    return width, height, colour


def x_icon_sizes(title):
    """The icon sizes the X server holds for the window of that title, as
    Wine passes them on from the window's WM_SETICON."""
    found = xdotool("search", "--name", f"^{title}$").split()
    sizes = set()
    for window in found:
        out = subprocess.run(["xprop", "-id", window, "_NET_WM_ICON"], capture_output=True,
                             text=True).stdout
        for line in out.splitlines():
            if "Icon (" in line:
                sizes.add(line.split("Icon (")[1].split(")")[0].replace(" ", ""))
    return sizes
