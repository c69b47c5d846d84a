"""On a player's desktop, a window manager with a terminal open beside the
game, the keyboard comes back to the game after every box and after the popup
menu. The test never places the focus itself: it types into whatever window
has it, as a player does, and a hit in the score shows where the keys went.

One timed game from start to end: the name prompt, a hit, the popup menu
dismissed, a hit, the instructions, a hit, the time prompt (one minute), a
hit; then keys typed on through the end of the game, which answer neither
the failed-save box (a folder stands where the record goes)
nor the question after it; OK and Yes typed once the guard is over; the name
prompt again and a hit in the new game. Each box must be the active window,
a box of the game window (transient for it) and above it, with the other
program's window below both. The boxes' standard buttons and the failure
reason come in the language of LANG.

Right after each Return that closes a box (the name prompt's, the
instructions', the time prompt's, the question's Yes) digits follow at a
fast typist's pace, through the moment in which the next window of the game
takes the keyboard. None may reach the other program: its terminal records
what it is given, and must have been given nothing at the end. Those typed
after the name prompts and the boxes over the game window reach the game,
every one and in order, into its typing line: none is dropped there (the
answered name prompt holds them until the game window has the keyboard).
Those typed after Yes, for the game that is over, are dropped or go to the
new name prompt.

Usage: desktop_focus.py PROGRAM MANAGER
"""

import os
import subprocess
import sys
import tempfile
import time

from desktop import Desktop, active_window, stacking, transient_for, window_name
from driver import (SURFACE, WINDOW_TITLE, Failure, Game, run, shows_time_limit, wait_for,
                    xdotool)

PROMPT_TITLE = "Wubrik"
TEXT3 = (7755, 1560)     # your name
TEXT4 = (8835, 1560)     # this game's score
LABEL11 = (10710, 1365)  # the countdown
# A player's next key comes this long after the one that closed a box, at the
# ten keys a second of a fast typist.
NEXT_KEY = 0.1
# Typed on right after a box's Return, a key each 8 ms for 80 ms: over the
# whole moment (10 to 70 ms) until the next window of the game has the
# keyboard. Digits, which never hit the falling letter.
TYPED_ON = [str(digit) for digit in range(10)]
TYPED_ON_DELAY_MS = "8"
TEXT5 = (315, 7140)      # the typing line
GUARD = 1.0  # the stray-key guard of the boxes that come with the end

CHINESE = os.environ.get("LANG", "").startswith("zh_CN")
OK_BUTTON = ["确定"] if CHINESE else ["OK"]
YES_NO = ["否(N)", "是(Y)"] if CHINESE else ["No", "Yes"]
NOT_A_FILE = "game.dat 不是普通文件" if CHINESE else "game.dat is not a regular file"


def typed(*keys):
    """Keys to whatever window has the keyboard, as a player types them."""
    xdotool("key", "--delay", "30", *keys)


def active_title():
    window = active_window()
    return window_name(window) if window else None


class Desk:
    def __init__(self, game, desktop):
        self.game = game
        self.desktop = desktop
        self.score = 0
        self.game_window = None  # none yet while the first name prompt is open

    def box(self, title):
        """Waits for the box titled so to be the active window, above the game
        window and its own, with the other program below; gives its id."""
        wait_for(f"the box {title} to be active", lambda: active_title() == title)
        box = active_window()
        if self.game_window is None:
            return box
        if transient_for(box) != self.game_window:
            raise Failure(f"the box {title} is not a box of the game window")
        order = stacking()
        other = self.desktop.other_window
        if not order.index(other) < order.index(self.game_window) < order.index(box):
            raise Failure(f"the windows stack wrongly under the box {title}: {order}, "
                          f"game {self.game_window}, box {box}, other program {other}")
        return box

    def close_typing_on(self, box):
        """Return, and the digits right after it, as one burst of keys."""
        xdotool("key", "--delay", TYPED_ON_DELAY_MS, "Return", *TYPED_ON)
        self.closed(box)

    def typed_on_reached_the_game(self, after, line_before=""):
        """All the digits typed on after the box reached the typing line, in
        order and after what it held before."""
        expected = line_before + "".join(TYPED_ON)
        try:
            wait_for(f"the digits typed after {after} in the typing line",
                     lambda: self.game.text_box(*TEXT5) == expected, timeout=3)
        except Failure:
            raise Failure(f"the digits typed on after {after} did not all reach the game in "
                          f"order: the typing line holds {self.game.text_box(*TEXT5)!r}, not "
                          f"{expected!r}; the other program got {self.desktop.received()!r}"
                          ) from None

    def nothing_elsewhere(self, after):
        received = self.desktop.received()
        if received:
            raise Failure(f"keys typed for the game reached the other program after {after}: "
                          f"{received!r}")

    def closed(self, box):
        wait_for("the box to close", lambda: box not in stacking(), timeout=5)
        time.sleep(NEXT_KEY)

    def hit(self, after):
        """Types the falling letter (the first is always "a") with nothing
        done about the focus, and sees the score change."""
        shown = self.game.falling_letter()
        letter = shown["text"] if shown else "a"
        typed(letter)
        self.score += 10
        try:
            wait_for(f"{self.score} points", lambda: self.game.text_box(*TEXT4) == str(self.score),
                     timeout=3)
        except Failure:
            raise Failure(f"after {after} the letter did not reach the game: the score shows "
                          f"{self.game.text_box(*TEXT4)!r}, the active window is "
                          f"{active_title()!r}") from None

    def answer(self, title, text, type_on=False):
        """Answers the box titled so, with digits typed on right after its
        Return if asked; gives the moment the answer was sent."""
        box = self.box(title)
        self.game.type_into_input_box(text, delay_ms=30)
        answered_at = time.monotonic()
        if type_on:
            self.close_typing_on(box)
        else:
            typed("Return")
            self.closed(box)
        return answered_at

    def menu(self, after, *keys):
        """Opens the popup menu and, once it is up, types the keys to it."""
        try:
            self.game.right_click(*SURFACE)
        except Failure:
            pointer = subprocess.run(["xdotool", "getmouselocation"], capture_output=True,
                                     text=True).stdout.strip()
            raise Failure(f"no popup menu after a right click following {after} ({pointer}); "
                          f"the active window is "
                          f"{active_title()!r}, the stacking {stacking()}, game "
                          f"{self.game_window}, other program {self.desktop.other_window}") from None
        typed(*keys)

    def countdown(self):
        element = self.game.element_at(*LABEL11, "label")
        return element["text"] if element else None


def type_through_the_end(desk):
    """Types letters, Enter and Space at ten a second from two seconds before
    the end until half a second after the first box showed, as a player who
    is still playing; gives the seconds typed on after the box showed."""
    wait_for("the last seconds", lambda: desk.countdown() == "2", timeout=70)
    keys = ["y", "n", "Return", "y", "n", "space"]
    started = time.monotonic()
    box_seen = None
    i = 0
    while box_seen is None or time.monotonic() - box_seen < 0.5:
        typed(keys[i % len(keys)])
        i += 1
        time.sleep(NEXT_KEY)
        if box_seen is None and active_title() == "打字":
            box_seen = time.monotonic()
        if time.monotonic() - started > 6:
            raise Failure("no box came at the end of the game")
    return time.monotonic() - box_seen


def main(program):
    manager = sys.argv[2]
    folder = tempfile.mkdtemp(prefix="wubrik-e2e-")
    os.mkdir(os.path.join(folder, "game.dat"))  # no record can be saved
    with Desktop(manager) as desktop:
        game = Game(program, folder=folder)
        desk = Desk(game, desktop)
        try:
            desk.answer(PROMPT_TITLE, "Ann", type_on=True)
            wait_for("the name in Text3", lambda: game.text_box(*TEXT3) == "Ann")
            desk.game_window = int(game.x_window(WINDOW_TITLE))
            desk.typed_on_reached_the_game("the name prompt")
            desk.nothing_elsewhere("the name prompt")
            time.sleep(NEXT_KEY)
            desk.hit("the name prompt")

            desk.menu("the first hit", "Escape")
            time.sleep(NEXT_KEY)
            desk.hit("the popup menu")

            desk.menu("the dismissed menu", "Down", "Return")  # 使用说明
            about = desk.box("关于")
            line = game.text_box(*TEXT5)
            desk.close_typing_on(about)
            desk.typed_on_reached_the_game("the instructions", line)
            desk.nothing_elsewhere("the instructions")
            desk.hit("the instructions")

            line = game.text_box(*TEXT5)
            desk.menu("the instructions", "Down", "Down", "Return")  # 时间设定
            # The countdown runs since the first hit: it ticks on from 60 as
            # soon as the answer has set it.
            answered_at = desk.answer(PROMPT_TITLE, "1", type_on=True)
            wait_for("60 in the countdown",
                     lambda: shows_time_limit(desk.countdown(), 60, answered_at))
            desk.typed_on_reached_the_game("the time prompt", line)
            desk.nothing_elsewhere("the time prompt")
            desk.hit("the time prompt")

            typed_on = type_through_the_end(desk)
            not_saved = desk.box("打字")
            time.sleep(GUARD + 0.2 - typed_on)
            shown = game.message_box()
            if not shown or not any("最高分未能保存：" in label and NOT_A_FILE in label
                                    for label in shown["labels"]):
                raise Failure(f"keys typed on answered the failed-save box, or it says "
                              f"something else: {shown}")
            buttons = [name.replace("&", "") for name in shown["buttons"]]
            if buttons != OK_BUTTON:
                raise Failure(f"the failed-save box's button reads {buttons}, not {OK_BUTTON}")
            typed("Return")
            desk.closed(not_saved)

            question = desk.box("打字")
            typed("n")  # at once: too early to be an answer
            time.sleep(GUARD + 0.2)
            shown = game.message_box()
            if not shown or "时间到,是否继续?" not in shown["labels"]:
                raise Failure(f"a key typed as the question showed answered it: {shown}")
            buttons = sorted(name.replace("&", "") for name in shown["buttons"])
            if buttons != YES_NO:
                raise Failure(f"the question's buttons read {buttons}, not {YES_NO}")
            if game.process.poll() is not None:
                raise Failure("the program ended without an answer")
            desk.close_typing_on(question)  # Yes, the default
            desk.nothing_elsewhere("the question's Yes")

            # A new window opens after the name prompt, as at the start.
            desk.score, desk.game_window = 0, None
            desk.answer(PROMPT_TITLE, "Bob", type_on=True)
            wait_for("the new name in Text3", lambda: game.text_box(*TEXT3) == "Bob")
            desk.game_window = int(game.x_window(WINDOW_TITLE))
            desk.typed_on_reached_the_game("the new name prompt")
            desk.nothing_elsewhere("the new name prompt")
            time.sleep(NEXT_KEY)
            desk.hit("the question's Yes")

            typed("Escape")
            if game.wait_exit() != 0:
                raise Failure("Esc did not end the program")
            desk.nothing_elsewhere("the whole game")
        finally:
            game.close()
    print(f"desktop focus under {manager}: passed")


if __name__ == "__main__":
    run(main)
