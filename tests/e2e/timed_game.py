"""A whole timed game in the real program: a one-minute limit from the menu,
a few hits, the time running out, No; the record is then on disk in code page
936 with CR LF, and the next start shows it. Installed, the record is in the
player's data folder, alone there."""

import os
import time

from driver import Failure, Game, run, wait_for, xdotool

TEXT1 = (8160, 600)     # high score
TEXT2 = (9315, 585)     # its holder
TEXT4 = (8835, 1560)    # this game's score
LABEL11 = (10710, 1365)  # the countdown
SURFACE = (1000, 700)   # the window's own surface, clear of every element
HITS = 3


def countdown(game):
    element = game.element_at(*LABEL11, "label")
    return element["text"] if element else None


def main(program, installed=False):
    game = Game(program, installed=installed)
    try:
        game.answer_input("张三")
        game.form()

        game.right_click(*SURFACE)
        time.sleep(0.3)
        xdotool("key", "Down", "Down", "Return")  # 使用说明, then 时间设定
        game.answer_input("1")
        wait_for("60 in the countdown", lambda: countdown(game) == "60")

        game.type_keys("a")  # the first letter is always "a"
        for hit in range(2, HITS + 1):
            letter = wait_for("the falling letter", game.falling_letter)["text"]
            game.type_keys(letter)
            wait_for(f"{hit * 10} points", lambda: game.text_box(*TEXT4) == str(hit * 10))
        wait_for("the countdown to run", lambda: countdown(game) not in ("60", None))

        box = wait_for("the question at the end", game.message_box, timeout=75)
        if box["title"] != "打字" or "时间到,是否继续?" not in box["labels"]:
            raise Failure(f"unexpected box at the end: {box}")
        game.press_button("No")
        status = game.wait_exit(timeout=5)
        if status != 0:
            raise Failure(f"No ended the program with status {status}")
        expected = f"{HITS * 10},\"".encode() + "张三".encode("cp936") + b"\"\r\n"
        if game.record_bytes() != expected:
            raise Failure(f"game.dat holds {game.record_bytes()!r}, not {expected!r}")
        if installed and os.listdir(game.record_folder) != ["game.dat"]:
            raise Failure(f"the record's folder holds {os.listdir(game.record_folder)}")
    finally:
        game.close(remove_folder=False)

    again = Game(program, folder=game.folder, installed=installed)
    try:
        again.answer_input("Ann")
        wait_for("the new record in Text1", lambda: again.text_box(*TEXT1) == str(HITS * 10))
        if again.text_box(*TEXT2) != "张三":
            raise Failure(f"Text2 shows {again.text_box(*TEXT2)!r}")
    finally:
        again.close()
    print("timed game: passed")


if __name__ == "__main__":
    run(main)
