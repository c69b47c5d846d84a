"""Two whole timed games in the real program, side by side so that they share
one minute: each gets a one-minute limit from the menu and a few hits, and the
time runs out.

The first is answered No: the record is then on disk in code page 936 with
CR LF, and the next start shows it. The second is answered Yes, which closes
its window from inside that window's own countdown tick: the name prompt
comes, the new window shows the record just written, and the game plays on in
it.

Installed, only the first is played: the player has one record, in their data
folder, and it must be alone there but for its lock file."""

import os

from driver import SURFACE, Failure, Game, run, shows_time_limit, wait_for, xdotool

TEXT1 = (8160, 600)     # high score
TEXT2 = (9315, 585)     # its holder
TEXT3 = (7755, 1560)    # your name
TEXT4 = (8835, 1560)    # this game's score
LABEL11 = (10710, 1365)  # the countdown


def countdown(game):
    element = game.element_at(*LABEL11, "label")
    return element["text"] if element else None


def play_timed_game(game, name, hits):
    """From the name prompt: a one-minute limit, then hits; the countdown runs."""
    game.answer_input(name)
    game.form()

    game.right_click(*SURFACE)
    xdotool("key", "Down", "Down", "Return")  # 使用说明, then 时间设定
    game.answer_input("1")
    # No key yet: the countdown stands still at the limit.
    wait_for("60 in the countdown", lambda: shows_time_limit(countdown(game), 60))

    game.type_keys("a")  # the first letter is always "a"
    wait_for(f"10 points for {name}", lambda: game.text_box(*TEXT4) == "10")
    for hit in range(2, hits + 1):
        letter = wait_for("the falling letter", game.falling_letter)["text"]
        game.type_keys(letter)
        wait_for(f"{hit * 10} points", lambda: game.text_box(*TEXT4) == str(hit * 10))
    wait_for("the countdown to run", lambda: countdown(game) not in ("60", None))


def wait_for_the_question(game):
    box = wait_for("the question at the end", game.message_box, timeout=75)
    if box["title"] != "打字" or "时间到,是否继续?" not in box["labels"]:
        raise Failure(f"unexpected box at the end: {box}")


def expect_text_boxes(game, expected):
    for name, (place, text) in expected.items():
        if game.text_box(*place) != text:
            raise Failure(f"{name} shows {game.text_box(*place)!r}, not {text!r}")


def go_on_after_yes(game):
    """Yes closes the window from inside its own countdown tick; the new one
    asks for a name, shows the record just written and plays on."""
    wait_for_the_question(game)
    game.press_button("Yes")
    game.answer_input("Cy")
    wait_for("the new window's name", lambda: game.text_box(*TEXT3) == "Cy")
    # The tick that asked goes on in the new window and counts its "0" down.
    expect_text_boxes(game, {"Text1": (TEXT1, "10"), "Text2": (TEXT2, "Bo"),
                             "Text4": (TEXT4, "")})
    wait_for("-1 in the new window's countdown", lambda: countdown(game) == "-1",
             timeout=2)
    if game.record_bytes() != b"10,\"Bo\"\r\n":
        raise Failure(f"game.dat holds {game.record_bytes()!r}")

    game.type_keys("a")  # the new window's first letter is "a" again
    wait_for("10 points in the new game", lambda: game.text_box(*TEXT4) == "10")
    wait_for("the countdown to run on", lambda: countdown(game) == "-2")


def main(program, installed=False):
    leaving = Game(program, installed=installed)
    going_on = None
    try:
        play_timed_game(leaving, "张三", hits=3)
        if not installed:
            # Its window now lies over the first one, whose minute runs on.
            going_on = Game(program)
            play_timed_game(going_on, "Bo", hits=1)

        wait_for_the_question(leaving)
        leaving.press_button("No")
        status = leaving.wait_exit(timeout=5)
        if status != 0:
            raise Failure(f"No ended the program with status {status}")
        expected = b"30,\"" + "张三".encode("cp936") + b"\"\r\n"
        if leaving.record_bytes() != expected:
            raise Failure(f"game.dat holds {leaving.record_bytes()!r}, not {expected!r}")
        # The record and the lock file its saves take turns on, nothing else.
        if installed and sorted(os.listdir(leaving.record_folder)) != ["game.dat",
                                                                        "game.dat.lock"]:
            raise Failure(f"the record's folder holds {os.listdir(leaving.record_folder)}")
        if going_on is not None:
            go_on_after_yes(going_on)
    finally:
        leaving.close(remove_folder=False)
        if going_on is not None:
            going_on.close()

    again = Game(program, folder=leaving.folder, installed=installed)
    try:
        again.answer_input("Ann")
        wait_for("the new record in Text1", lambda: again.text_box(*TEXT1) == "30")
        expect_text_boxes(again, {"Text2": (TEXT2, "张三")})
    finally:
        again.close()
    print("timed game: passed")


if __name__ == "__main__":
    run(main)
