"""The real wubrik.exe under Wine on a player's desktop: openbox manages the
windows, as on a Linux desktop, and Wine's notepad is open beside the game,
with the keyboard as the game starts. One timed game of a minute is played
with no help from the test in moving the keyboard: after the name prompt,
使用说明, the time prompt, the question at the end and the name prompt after
Yes, the keys typed reach the game (and a click opens the menu after the
instructions), and none ever reaches notepad.

Right after the name prompt's Return and the question's Yes, digits follow at
a fast typist's pace, over the moment in which the next window of the game
takes the keyboard: those after the name reach the typing line, all and in
order; those after Yes, typed for the game that is over, reach neither the
new game nor the new name prompt, but for the last ones, typed once the
prompt has the keyboard.

Usage: play_on_a_desktop.py PROGRAM_FOLDER INSPECTOR.exe
on an X display with no window manager yet, in a Wine prefix that leaves its
windows to one (tests/win/in_a_wine_of_its_own.sh makes both)."""

import os
import subprocess
import sys

from game_steps import (LABEL11, SURFACE, TEXT5, WINDOW_TITLE, end_with_yes, falling_letter, hit,
                        hit_the_falling_letter, progress, record, set_a_time_limit)
from wine_driver import WINE, Failure, Game, Inspector, check, wait_for, xdotool

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "e2e"))
from desktop import Desktop  # noqa: E402

# Typed on right after a box's Return: digits, which never hit the letter.
TYPED_ON = [str(digit) for digit in range(10)]


def keyboard_owner():
    """The process and title of the window the window manager calls active."""
    try:
        window = xdotool("getactivewindow")
        return int(xdotool("getwindowpid", window)), xdotool("getwindowname", window)
    except subprocess.CalledProcessError:
        return None, None


def notepad_has_the_keyboard():
    """Wine starts notepad as a process of its own, so it is known by its
    window's class, as X sees it."""
    try:
        window = xdotool("getactivewindow")
    except subprocess.CalledProcessError:
        return False
    found = subprocess.run(["xprop", "-id", window, "WM_CLASS"], capture_output=True, text=True)
    return '"notepad.exe"' in found.stdout


def x_focus_pid():
    """The process of the window that holds the X keyboard focus."""
    try:
        return int(xdotool("getwindowpid", xdotool("getwindowfocus")))
    except subprocess.CalledProcessError:
        return None


def game_has_the_keyboard(game):
    """The window manager calls the game's window active, the X focus is in
    it, and Wine has made it the window in front: keys typed now reach it.
    The window manager says so a moment before the other two hold, and a key
    typed in that moment is lost."""
    if keyboard_owner() != (game.process.pid, WINDOW_TITLE) or x_focus_pid() != game.process.pid:
        return False
    form = game.form()
    return bool(form and form["foreground"])


def check_keyboard_in_game(game, after):
    try:
        wait_for(f"the keyboard back in the game after {after}",
                 lambda: game_has_the_keyboard(game), timeout=5)
    except Failure:
        pid, title = keyboard_owner()
        form = game.form()
        raise Failure(f"after {after} the keyboard is with {title!r} (process {pid}), the X "
                      f"focus with process {x_focus_pid()}, and the game's window is "
                      f"{'' if form and form['foreground'] else 'not '}in front") from None


def notepad_text(inspector):
    for window in inspector.ask("windows notepad.exe"):
        for child in window["children"]:
            if child["class"] == "Edit":
                return child["text"]
    raise Failure("notepad has no text box")


def play(game):
    # Started while notepad has the keyboard: the desktop gives it to the
    # name prompt, and the game keeps it from there on. The names are typed in
    # ASCII: xdotool types other characters by changing the keyboard's
    # mapping for each, and under a window manager Wine now and then loses
    # them or the key after them; the run without one types Chinese names.
    game.answer_input("Li", typed_on=TYPED_ON)
    wait_for("the game window", game.form)
    check_keyboard_in_game(game, "the name prompt")
    try:
        wait_for("the digits typed on after the name in the typing line",
                 lambda: game.text_at(*TEXT5) == "".join(TYPED_ON), timeout=3)
    except Failure:
        raise Failure(f"the digits typed on after the name did not reach the game in order: "
                      f"the typing line holds {game.text_at(*TEXT5)!r}") from None
    hit(game, "a", 10)
    progress("the name prompt, and a hit")

    game.right_click_surface(*SURFACE)
    game.key("Down", "Return")
    wait_for("the instructions", lambda: game.dialog("关于"))
    game.key("Return")
    wait_for("the instructions to close", lambda: not game.dialog("关于"))
    check_keyboard_in_game(game, "使用说明")
    typed = game.text_at(*TEXT5)
    miss = "w" if falling_letter(game)["text"] == "q" else "q"
    game.type_text(miss)
    wait_for("the key in the typing line after the instructions",
             lambda: game.text_at(*TEXT5) == typed + miss)
    progress("the instructions")

    # A click opens the menu again: 时间设定, one minute.
    set_a_time_limit(game, 1)
    check_keyboard_in_game(game, "the time prompt")
    hit_the_falling_letter(game, 20)
    wait_for("the countdown to run", lambda: game.text_at(*LABEL11) not in ("60", None))
    progress("the time limit, and a hit")

    # The question and the name prompt after Yes take the keyboard, and the
    # game has it again after them: Esc ends it.
    end_with_yes(game, "Li", 20, "Wang", hand_focus=False, typed_on=TYPED_ON,
                 before_escape=lambda: check_keyboard_in_game(game, "the name prompt after Yes"))
    progress("Yes started over, Esc ended it")


def main(folder, inspector_program):
    with Desktop("openbox", other_program=False):
        notepad = subprocess.Popen([WINE, "notepad"], stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        inspector = Inspector(inspector_program)
        game = None
        try:
            try:
                wait_for("notepad with the keyboard", notepad_has_the_keyboard, timeout=30)
            except Failure:
                # Once in a full test run: what the display showed, for next time.
                windows = subprocess.run(["xdotool", "search", "--class", "notepad.exe"],
                                         capture_output=True, text=True).stdout.split()
                pid, title = keyboard_owner()
                raise Failure(f"notepad has not the keyboard after 30 s: notepad "
                              f"{'runs' if notepad.poll() is None else 'ended'} with "
                              f"{len(windows)} X windows; the active window is {title!r} "
                              f"(process {pid})") from None
            progress("notepad has the keyboard")
            game = Game(folder, inspector, record(10, "老"))
            play(game)
            text = notepad_text(inspector)
            check(text == "", f"keys typed for the game reached notepad: {text!r}")
        except Failure:
            if os.environ.get("WUBRIK_FAILURE_SCREENSHOT"):
                subprocess.run(["import", "-window", "root",
                                os.environ["WUBRIK_FAILURE_SCREENSHOT"]])
            raise
        finally:
            if game:
                game.close()
            inspector.close()
            notepad.kill()
            notepad.wait()
    print("play on a desktop: passed")


if __name__ == "__main__":
    try:
        main(sys.argv[1], sys.argv[2])
    except Failure as failure:
        print(f"FAILED: {failure}")
        sys.exit(1)
