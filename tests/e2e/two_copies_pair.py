"""One pair of the two-copies test (two_copies.py): two copies of the real
program in one folder, on this test's own X server, each given a one-minute
limit and started within a moment of the other, so that their timed games end
within a second of each other and both save at once. A scores 10 (one hit), B
20 (two). Whichever ends first, the record left must be B's 20, whole.

Prints one line of JSON: what it measured and whether the record held.

Usage: two_copies_pair.py PROGRAM FOLDER INDEX   (through run.sh)"""

import json
import sys
import time

from driver import SURFACE, Failure, Game, shows_time_limit, wait_for, xdotool

TEXT4 = (8835, 1560)     # this game's score
LABEL11 = (10710, 1365)  # the countdown


def countdown(game):
    element = game.element_at(*LABEL11, "label")
    return element["text"] if element else None


def ready_for_a_timed_game(game, name):
    """From the name prompt to a one-minute limit on display, no key yet."""
    game.answer_input(name)
    game.form()
    game.right_click(*SURFACE)
    xdotool("key", "Down", "Down", "Return")  # 使用说明, then 时间设定
    game.answer_input("1")
    wait_for(f"60 in {name}'s countdown", lambda: shows_time_limit(countdown(game), 60))


def first_key(game):
    """The first letter is always "a": a hit, and the countdown starts."""
    game.type_keys("a")
    return time.monotonic()


def question_times(games, timeout):
    """When each game's end-of-game question was first seen, polling all."""
    seen = {}
    deadline = time.monotonic() + timeout
    while len(seen) < len(games):
        if time.monotonic() > deadline:
            raise Failure(f"no question at the end from {sorted(set(games) - set(seen))}")
        for name, game in games.items():
            if name not in seen and game.message_box():
                seen[name] = time.monotonic()
        time.sleep(0.02)
    return seen


def main(program, folder, index):
    result = {"pair": index}
    a = b = None
    try:
        a = Game(program, folder=folder)
        ready_for_a_timed_game(a, f"A{index}")
        b = Game(program, folder=folder)
        ready_for_a_timed_game(b, f"B{index}")

        # In every other pair the better copy ends first, so that in half of
        # them the worse one saves second, against a better record on disk.
        order = [b, a] if index % 2 == 0 else [a, b]
        result["first"] = "B" if order[0] is b else "A"
        started = [first_key(game) for game in order]
        result["key_gap_s"] = round(started[1] - started[0], 3)
        letter = wait_for("B's next letter", b.falling_letter)["text"]
        b.type_keys(letter)
        wait_for("20 points for B", lambda: b.text_box(*TEXT4) == "20")
        if a.text_box(*TEXT4) != "10":
            raise Failure(f"A scored {a.text_box(*TEXT4)!r}, not 10")

        ends = question_times({"A": a, "B": b}, timeout=80)
        result["end_gap_s"] = round(abs(ends["A"] - ends["B"]), 3)
        # Each saves before its question shows: both have saved by now.
        record = a.record_bytes()
        result["record"] = record.decode("ascii", "replace") if record else None
        expected = f'20,"B{index}"\r\n'.encode()
        for game in (a, b):
            game.press_button("No")
            if game.wait_exit(timeout=10) != 0:
                raise Failure("No did not end a copy with status 0")
        if record != expected:
            raise Failure(f"game.dat holds {record!r}, not {expected!r}")
        if result["key_gap_s"] >= 1.0:
            raise Failure(f"the copies started {result['key_gap_s']} s apart, not within a second")
        result["ok"] = True
    except Failure as failure:
        result["ok"] = False
        result["failure"] = str(failure)
    finally:
        for game in (a, b):
            if game is not None:
                game.close(remove_folder=False)
    print(json.dumps(result, ensure_ascii=False), flush=True)
    sys.exit(0 if result["ok"] else 1)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], int(sys.argv[3]))
