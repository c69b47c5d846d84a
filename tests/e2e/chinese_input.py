"""A Chinese input method running with Pinyin on: the name prompt takes a
Chinese name through it, and the game window takes keys as if there were none.
The falling letter scores, misses pile up in the typing line as plain letters,
no candidate window comes up, Enter pauses and Esc ends. The prompt closes
while a second word is still being composed, and the game window takes
letters at once all the same.

Usage: chinese_input.py PROGRAM fcitx5|ibus|xim [WINDOW_MANAGER]"""

import contextlib
import sys
import time

from desktop import Desktop
from driver import PROMPT_TITLE, WINDOW_TITLE, Failure, Game, retype, run, wait_for, xdotool
from input_methods import input_method

TEXT3 = (7755, 1560)    # your name
TEXT4 = (8835, 1560)    # this game's score
TEXT5 = (315, 7140)     # the typing line
# Two-letter misses that Pinyin would take for syllables; one of them always
# lacks the letter on display.
MISSES = ("ni", "wo")


def chinese(text):
    return bool(text) and all("\u4e00" <= c <= "\u9fff" for c in text)


def compose(game, im, syllable):
    """Types a syllable into the prompt with Pinyin on and takes the first
    word offered; gives the box's text. Retypes while the input method was
    not ready yet and the letters went into the box as they are."""
    def type_once():
        xdotool("key", "ctrl+a", "BackSpace")
        im.switch_on()
        xdotool("type", "--delay", "30", syllable)
        if im.candidate_window_shown() is not None:
            wait_for("the candidate window", im.candidate_window_shown, timeout=2)
        xdotool("key", "space")

    def word():
        text = game.input_box_text()
        return chinese(text) and text
    return retype(f"word from Pinyin for {syllable!r} in the prompt", type_once, word,
                  game.input_box_text)


def press_ok(game):
    try:
        game.press_button("OK")
    except Failure:
        game.press_button("确定")  # as Qt's own translation calls it


def give_name(game, im):
    """Answers the name prompt and gives the name the game shows."""
    prompt = game.x_window(PROMPT_TITLE)
    xdotool("windowfocus", "--sync", prompt)
    if not im.composes:
        # Typed as keys: fcitx5 sets its own keyboard layout now and then,
        # which can undo the keys xdotool maps for Chinese characters.
        game.answer_input("Ann")
        return wait_for("the name in Text3", lambda: game.text_box(*TEXT3) == "Ann" and "Ann")
    word = compose(game, im, "zhang")
    # Left half-way through a second word, closed by its button.
    xdotool("type", "--delay", "30", "li")
    press_ok(game)
    name = wait_for("a name in Text3", lambda: game.text_box(*TEXT3))
    # The word being composed may or may not have gone into the prompt first.
    if not (chinese(name) and name.startswith(word)):
        raise Failure(f"Text3 holds {name!r}, not the name {word!r} composed in the prompt")
    return name


def play(game, im):
    window = game.x_window(WINDOW_TITLE)
    xdotool("windowfocus", "--sync", window)
    im.switch_on()

    game.type_keys("a")  # the first letter is always "a"
    wait_for("10 points in Text4", lambda: game.text_box(*TEXT4) == "10")
    letter = wait_for("the new letter to show", game.falling_letter)["text"]
    misses = next(m for m in MISSES if letter not in m)
    game.type_keys(misses)
    wait_for("the misses in the typing line", lambda: game.text_box(*TEXT5) == "a" + misses)
    if game.text_box(*TEXT4) != "10":
        raise Failure(f"misses changed the score to {game.text_box(*TEXT4)!r}")
    if im.candidate_window_shown():
        raise Failure("a candidate window came up over the game")
    game.type_keys(letter)
    wait_for("20 points in Text4", lambda: game.text_box(*TEXT4) == "20")
    if game.text_box(*TEXT5) != "a" + misses + letter:
        raise Failure(f"the typing line holds {game.text_box(*TEXT5)!r}")

    falling = wait_for("the new letter to show", game.falling_letter)
    wait_for("the letter to fall",
             lambda: (game.falling_letter() or falling)["y"] > falling["y"])
    game.key("Return")
    # Two looks more than a fall tick apart see the letter in one place.
    tops = []

    def stopped():
        tops.append(game.falling_letter()["y"])
        return len(tops) >= 2 and tops[-1] == tops[-2]
    wait_for("Enter to pause the fall", stopped, timeout=3, interval=0.15)

    game.key("Escape")
    status = game.wait_exit(timeout=2)
    if status != 0:
        raise Failure(f"Esc ended the program with status {status}")


def main(program, name, manager=None):
    started = time.monotonic()
    with contextlib.ExitStack() as stack:
        if manager:
            stack.enter_context(Desktop(manager))
        im = stack.enter_context(input_method(name))
        game = Game(program, env=im.program_env)
        try:
            player = give_name(game, im)
            play(game, im)
        finally:
            game.close()
    where = f" under {manager}" if manager else ""
    print(f"chinese input, {name}{where}: passed ({player}, {time.monotonic() - started:.1f} s)")


if __name__ == "__main__":
    run(lambda program: main(program, *sys.argv[2:]))
