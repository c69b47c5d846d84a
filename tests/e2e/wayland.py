"""The game on a Wayland desktop, with Qt on its own Wayland platform: GNOME's
compositor, headless (wayland_desktop.py), with a terminal open that records
every key it gets. One timed game: the name prompt first, centred on the
screen, and the window after it; digits typed on right after the name's
Return reach the game in order and nothing the terminal; a hit; the popup
menu and its instructions box, centred over the game window; the time
prompt, centred too; the game running out and the question after it, whose
Yes brings the name prompt and a new window, with the digits typed on after
Yes reaching no other program either; Esc.

Where a box lies is read from the screen: it is where a frame with it
differs from one before it in the box's own colour (Qt's light grey, which
neither the game window nor the desktop has where they change: the
terminal's title bar changes too as the box takes the keyboard).

Usage: wayland.py PROGRAM
"""

import os
import subprocess
import tempfile
import time

import pyatspi

from driver import PROMPT_TITLE, WINDOW_TITLE, Failure, Game, run, shows_time_limit, wait_for
from wayland_desktop import HEIGHT, WIDTH, WaylandDesktop

TEXT3 = (7755, 1560)     # your name
TEXT4 = (8835, 1560)     # this game's score
TEXT5 = (315, 7140)      # the typing line
LABEL11 = (10710, 1365)  # the countdown
SURFACE_POINT = (800, 300)  # the window's own surface, in pixels
BOX_COLOUR = "#EFEFEF"  # the window colour of Qt's own style
# The clock (Label10) and the countdown (Label11), white on grey, change by
# themselves.
CHANGING_BY_THEMSELVES = "690,20 800,140"
TYPED_ON = "0123456789"
GUARD = 1.0  # the question takes no key for its first second


def box_rectangle(before, after):
    """The bounding box (x, y, width, height) of the pixels that differ
    between two frames, but for what changes by itself, and have the box's
    colour in the second."""
    geometry = subprocess.run(
        ["convert", before, after, "-compose", "difference", "-composite", "-fill", "black",
         "-draw", f"rectangle {CHANGING_BY_THEMSELVES}", "-colorspace", "gray",
         "-threshold", "2%", "(", after, "-fuzz", "1%", "-fill", "black", "+opaque", BOX_COLOUR,
         "-fill", "white", "-opaque", BOX_COLOUR, ")", "-compose", "multiply", "-composite",
         "-format", "%@", "info:"], capture_output=True, text=True, check=True).stdout
    size, x, y = geometry.strip().split("+")
    width, height = (int(n) for n in size.split("x"))
    return int(x), int(y), width, height


class Session:
    def __init__(self, desktop, game, frames):
        self.desktop = desktop
        self.game = game
        self.frames = frames
        self.score = 0
        self.shots = 0

    def frame(self):
        self.shots += 1
        path = os.path.join(self.frames, f"frame{self.shots}.png")
        self.desktop.screenshot(path)
        return path

    def dialog_titled(self, title):
        def shown():
            dialog = self.game._dialog()
            return dialog if dialog is not None and dialog.name == title else None
        return wait_for(f"the box {title}", shown, timeout=10)

    def box_place(self, before, title, over_window):
        """Waits for the box titled so, and says where it lies on the screen.
        Over the game window a box must be centred across it and lie in its
        middle third from top to bottom (mutter puts a third of the room
        above a box and two below, X11's managers and KWin half and half);
        with no window under it, the same on the screen."""
        self.dialog_titled(title)
        time.sleep(0.3)  # its first frame
        x, y, width, height = box_rectangle(before, self.frame())
        where = f"the box {title} lies at {width}x{height}+{x}+{y}"
        if width < 100 or height < 50:
            raise Failure(f"{where}: no box on the screen")
        centre_x, centre_y = x + width / 2, y + height / 2
        if abs(centre_x - WIDTH / 2) > 4 or not HEIGHT / 3 <= centre_y <= 2 * HEIGHT / 3:
            under = "the game window" if over_window else "the screen"
            raise Failure(f"{where}, not centred over {under} ({WIDTH}x{HEIGHT})")
        return where

    def type_on(self):
        """Return, and digits right after it at 8 ms a key."""
        self.desktop.key("Return", *TYPED_ON, delay=0.008)

    def typed_on_reached_the_game(self, after, line_before=""):
        """As on X11 (desktop_focus.py): every digit, in order, after what
        the typing line held before."""
        expected = line_before + TYPED_ON
        try:
            wait_for(f"the digits typed after {after}",
                     lambda: self.game.text_box(*TEXT5) == expected, timeout=3)
        except Failure:
            raise Failure(f"the digits typed on after {after} did not all reach the game in "
                          f"order: the typing line holds {self.game.text_box(*TEXT5)!r}, not "
                          f"{expected!r}; the other program got {self.desktop.received()!r}"
                          ) from None

    def nothing_elsewhere(self, after):
        if self.desktop.received():
            raise Failure(f"keys typed for the game reached the other program after {after}: "
                          f"{self.desktop.received()!r}")

    def answer(self, text):
        """Types text into the open input box, over whatever keys typed on
        earlier put there, then Return and digits; gives the moment the
        answer was sent."""
        for _ in range(3):
            self.desktop.key(*["BackSpace"] * 20, delay=0.005)
            self.desktop.type(text)
            try:
                wait_for(f"{text!r} in the box", lambda: self.game.input_box_text() == text, 2)
                break
            except Failure:
                pass
        else:
            raise Failure(f"typing into the input box gave {self.game.input_box_text()!r}")
        answered_at = time.monotonic()
        self.type_on()
        wait_for("the input box to close", lambda: self.game._dialog() is None, timeout=5)
        return answered_at

    def hit(self, after):
        shown = self.game.falling_letter()
        letter = shown["text"] if shown else "a"
        self.desktop.type(letter)
        self.score += 10
        try:
            wait_for(f"{self.score} points",
                     lambda: self.game.text_box(*TEXT4) == str(self.score), timeout=3)
        except Failure:
            raise Failure(f"after {after} the letter did not reach the game: typed {letter!r} "
                          f"for {shown}, the score shows {self.game.text_box(*TEXT4)!r}, the "
                          f"letter now {self.game.falling_letter()}, the typing line "
                          f"{self.game.text_box(*TEXT5)!r}") from None

    def menu(self, *keys):
        self.desktop.click(*SURFACE_POINT, button=3)
        time.sleep(0.7)
        self.desktop.key(*keys)

    def countdown(self):
        element = self.game.element_at(*LABEL11, "label")
        return element["text"] if element else None


def game_window_showing(game):
    app = game.application()
    for i in range(app.childCount):
        child = app.getChildAtIndex(i)
        if child and child.name == WINDOW_TITLE and \
                child.getState().contains(pyatspi.STATE_SHOWING):
            return True
    return False


def main(program):
    frames = tempfile.mkdtemp(prefix="wubrik-wayland-frames-")
    with WaylandDesktop() as desktop:
        empty_desktop = os.path.join(frames, "desktop.png")
        desktop.screenshot(empty_desktop)
        game = Game(program, env={name: desktop.env[name]
                                  for name in ("XDG_SESSION_TYPE", "WAYLAND_DISPLAY")},
                    unset=("DISPLAY",))
        session = Session(desktop, game, frames)
        try:
            places = [session.box_place(empty_desktop, PROMPT_TITLE, over_window=False)]
            if game_window_showing(game):
                raise Failure("the game window shows before the name prompt is answered")
            session.answer("Ann")
            wait_for("the name in Text3", lambda: game.text_box(*TEXT3) == "Ann")
            session.typed_on_reached_the_game("the name prompt")
            session.nothing_elsewhere("the name prompt")
            session.hit("the name prompt")
            # Paused once the new letter shows: it keeps still for the frames.
            wait_for("the new letter", game.falling_letter)
            desktop.key("Return")
            time.sleep(0.3)

            before = session.frame()
            line = game.text_box(*TEXT5)
            session.menu("Down", "Return")  # 使用说明
            places.append(session.box_place(before, "关于", over_window=True))
            session.type_on()
            wait_for("the instructions to close", lambda: game._dialog() is None, timeout=5)
            session.typed_on_reached_the_game("the instructions", line)
            session.nothing_elsewhere("the instructions")

            before = session.frame()
            line = game.text_box(*TEXT5)
            session.menu("Down", "Down", "Return")  # 时间设定
            places.append(session.box_place(before, PROMPT_TITLE, over_window=True))
            # The countdown runs since the first hit: it ticks on from 60 as
            # soon as the answer has set it.
            answered_at = session.answer("1")
            wait_for("60 in the countdown",
                     lambda: shows_time_limit(session.countdown(), 60, answered_at))
            session.typed_on_reached_the_game("the time prompt", line)
            session.nothing_elsewhere("the time prompt")
            session.hit("the time prompt")

            wait_for("the question at the end", lambda: (game.message_box() or {}).get(
                "title") == "打字", timeout=75)
            shown = game.message_box()
            if "时间到,是否继续?" not in shown["labels"]:
                raise Failure(f"the box at the end says {shown}")
            time.sleep(GUARD + 0.2)
            session.type_on()  # Yes, the default
            session.dialog_titled(PROMPT_TITLE)
            session.nothing_elsewhere("the question's Yes")
            session.answer("Bob")
            wait_for("the new name in Text3", lambda: game.text_box(*TEXT3) == "Bob")
            session.nothing_elsewhere("the new name prompt")
            session.score = 0
            session.hit("the new name prompt")

            desktop.key("Escape")
            if game.wait_exit() != 0:
                raise Failure("Esc did not end the program")
            session.nothing_elsewhere("the whole game")
        finally:
            game.close()
    print("wayland under mutter: passed (" + "; ".join(places) + ")")


if __name__ == "__main__":
    run(main)
