"""What the Wine end-to-end runs share: where the game's elements are, and
the steps a player takes in every run, each checking what the game shows."""

import time

from wine_driver import Failure, check, shows_time_limit, wait_for

WINDOW_TITLE = "Wubrikv2.2"
QUESTION_TITLE = "打字"
PICTURE1 = (2880, 240)
TEXT1 = (8160, 600)      # high score
TEXT2 = (9315, 585)      # its holder
TEXT3 = (7755, 1560)     # the player's name
TEXT4 = (8835, 1560)     # this game's score
LABEL9 = (8880, 1200)    # 得分, the score's caption
LABEL10 = (10710, 630)   # the clock
LABEL11 = (10710, 1365)  # the countdown
TEXT5 = (315, 7140)      # the typing line
# A point of the window's own surface that no element covers, the falling
# letter included: its column is 1 to 9000 twips from the left and it is at
# most a few hundred wide, so a click left of 10000 twips may land on it, and
# a click on a label is the label's, not the window's.
SURFACE = (12000, 4500)
FALL_STEP_PX = 160 / 15
STARTED = time.monotonic()


def progress(what):
    """A line for the log, so a failure shows how far and how fast it got."""
    print(f"{time.monotonic() - STARTED:6.1f} s  {what}", flush=True)


def record(score, name):
    return f"{score},\"".encode() + name.encode("cp936") + b"\"\r\n"


def falling_letter(game):
    for label in game.labels():
        if len(label["text"]) == 1 and label["text"].islower():
            return label
    return None


def hit(game, letter, score):
    """Types the letter and waits for the score it brings. The typing line
    tells, should it not come, whether the key reached the game at all."""
    typed = game.text_at(*TEXT5)
    game.type_text(letter)
    try:
        wait_for(f"{score} points", lambda: game.text_at(*TEXT4) == str(score), timeout=5)
    except Failure:
        line = game.text_at(*TEXT5)
        raise Failure(f"typing {letter!r} gave {game.text_at(*TEXT4)!r} points, not {score}; "
                      f"the typing line went from {typed!r} to {line!r}")


def hit_the_falling_letter(game, score):
    hit(game, wait_for("a letter", lambda: falling_letter(game))["text"], score)


def set_a_time_limit(game, minutes):
    """时间设定 from the menu, by keyboard. Before a game's first key the
    countdown stands still at the limit; once it runs, it ticks on from the
    limit as soon as the answer has set it."""
    game.right_click_surface(*SURFACE)
    game.key("Down", "Down", "Return")  # 使用说明, 时间设定
    answered_at = game.answer_input(str(minutes))
    wait_for(f"{minutes * 60} in the countdown",
             lambda: shows_time_limit(game.text_at(*LABEL11), minutes * 60, answered_at))


def start_timed_game(game, name, hits):
    """Name, a one-minute limit from the menu, and a few hits; then the time runs."""
    game.answer_input(name, focus=True)
    wait_for("the game window", game.form)
    set_a_time_limit(game, 1)
    hit(game, "a", 10)
    for hits_so_far in range(2, hits + 1):
        hit_the_falling_letter(game, hits_so_far * 10)
    wait_for("the countdown to run", lambda: game.text_at(*LABEL11) not in ("60", "0", None))


def answer_the_question(game, key, hand_focus, typed_on=()):
    """A deliberate answer to the question at the end, long after its keys
    are heard; with hand_focus, the question is given the X focus first; with
    typed_on, those keys follow a Return at once (Game.return_typing_on). On a
    busy machine a key sent to a box Wine has just raised is now and then lost
    on its way; sent again to the box still open, it can only give the same
    answer."""
    for _ in range(2):
        if hand_focus:
            game.focus_x_window(QUESTION_TITLE)
        if typed_on:
            game.return_typing_on(*typed_on)
        else:
            game.key(key)
        try:
            wait_for("the question to close", lambda: not game.dialog(QUESTION_TITLE), timeout=3)
            return
        except Failure:
            pass
    raise Failure(f"{key} did not answer the question, twice")


def end_with_yes(game, player, score, next_player, hand_focus, before_escape=None, typed_on=()):
    """The end of a timed game whose score beat the record, answered Yes, and
    next_player's name given for the new game; with hand_focus, the game's
    window and then the question are given the X focus first, for a display
    with another game in front. With typed_on, those keys follow the Yes at
    once, typed for the game that is over: they must reach neither the new
    name prompt, but for those typed once it holds the keyboard, nor the new
    game. before_escape, if given, checks the new window before Esc ends it."""
    # The player is still typing for the game as its time runs out: Return,
    # the key that answers the question's default, Yes, right up to the
    # moment it shows and once more after. None of them may answer it.
    if hand_focus:
        game.focus_x_window(WINDOW_TITLE)
    new_record = record(score, player)
    deadline = time.monotonic() + 80
    while not game.dialog(QUESTION_TITLE):
        check(time.monotonic() < deadline, "timed out waiting for the question at the end")
        game.key("Return")
    shown = time.monotonic()
    game.key("Return")
    check(game.record_bytes() == new_record,
          f"before the question game.dat holds {game.record_bytes()!r}")
    time.sleep(max(0.0, shown + 1.5 - time.monotonic()))
    check(game.dialog(QUESTION_TITLE), "keys typed for the game answered the question")
    # A deliberate answer once the question has been on screen for a moment.
    answer_the_question(game, "Return", hand_focus, typed_on)  # Yes is the default
    if typed_on:
        wait_for("the new name prompt", game.dialog)
        endings = ["".join(typed_on[i:]) for i in range(len(typed_on) + 1)]
        try:
            wait_for("the new name prompt to hold none of the keys typed after Yes but the last",
                     lambda: (game.entry_text() or "") in endings, timeout=2)
        except Failure:
            raise Failure(f"keys typed on after Yes reached the new name prompt: "
                          f"{game.entry_text()!r}") from None
    # A new game: the name prompt again, then the record just written.
    game.answer_input(next_player)
    wait_for("the new window", game.form)
    check(game.text_at(*TEXT5) == "", f"keys typed for the game that is over reached the new "
                                      f"one: {game.text_at(*TEXT5)!r}")
    wait_for("the new record in Text1", lambda: game.text_at(*TEXT1) == str(score))
    check(game.text_at(*TEXT2) == player, f"Text2 shows {game.text_at(*TEXT2)!r}")
    check(game.text_at(*TEXT3) == next_player, f"Text3 shows {game.text_at(*TEXT3)!r}")
    check(game.text_at(*TEXT4) == "", f"Text4 shows {game.text_at(*TEXT4)!r}")
    check(game.text_at(*LABEL11) == "-1", f"the countdown shows {game.text_at(*LABEL11)!r}")
    check(game.element_at(*LABEL11)["enabled"], "the countdown is still greyed")
    check(not falling_letter(game)["visible"], "the letter shows before the first key")
    if before_escape:
        before_escape()
    # The keyboard is back in the game: Esc ends it at once.
    game.key("Escape")
    status = game.wait_exit(timeout=2)
    check(status == 0, f"Esc ended the program with status {status}")
    check(game.record_bytes() == new_record, "Esc changed game.dat")
