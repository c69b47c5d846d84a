"""The real program, end to end: the name prompt, a hit on the first letter,
the letter falling, and Esc ending the program at once with nothing saved."""

from driver import Failure, Game, run, wait_for

TEXT3 = (7755, 1560)   # your name
TEXT4 = (8835, 1560)   # this game's score


def main(program):
    game = Game(program)
    try:
        game.answer_input("Ann")
        wait_for("the name in Text3", lambda: game.text_box(*TEXT3) == "Ann")
        if game.text_box(*TEXT4) != "":
            raise Failure("Text4 should be empty before the first hit")

        game.type_keys("a")  # the first letter is always "a"
        wait_for("10 points in Text4", lambda: game.text_box(*TEXT4) == "10")

        first = wait_for("the new letter to show", game.falling_letter)
        wait_for("the letter to fall", lambda: (game.falling_letter() or first)["y"] > first["y"])

        game.key("Escape")
        status = game.wait_exit(timeout=2)
        if status != 0:
            raise Failure(f"Esc ended the program with status {status}")
        if game.record_bytes() is not None:
            raise Failure("Esc must not write a record")
    finally:
        game.close()
    print("play and escape: passed")


if __name__ == "__main__":
    run(main)
