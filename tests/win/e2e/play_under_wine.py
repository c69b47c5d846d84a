"""The real wubrik.exe under Wine, end to end, in one run of about a minute and
a quarter: three games side by side on one X display.

- Two timed games of one minute are set going first; while their time runs,
  they wait in the background.
- A third game, in front, is played through: the name prompt, the full-screen
  window with the stored record, a hit scoring 10, the letter falling at its
  speed, Enter pausing, the window as drawn read back from the screen (its
  surface's colour, the skyline and the banner as in their files, the labels'
  captions painted), and the menu's commands by keyboard, the focus back in
  the game after each box; its quit command ends it with status 0.
- Then the two timed games end: each writes its record byte for byte (code
  page 936, CR LF) before asking; one is answered No and ends with status 0,
  the other Yes, starts over with the new record shown, and Esc ends it at
  once. Into the second the player is still typing Return, the key of its
  default answer, as the question comes up: those keys must not answer it.

Usage: play_under_wine.py PROGRAM_FOLDER INSPECTOR.exe"""

import os
import subprocess
import sys
import time

from game_steps import (LABEL9, LABEL10, LABEL11, PICTURE1, QUESTION_TITLE, SURFACE, TEXT1,
                        TEXT2, TEXT3, TEXT4, TEXT5, WINDOW_TITLE, FALL_STEP_PX, answer_the_question,
                        end_with_yes, falling_letter, hit, progress, record, set_a_time_limit,
                        start_timed_game)
from wine_driver import (TWIPS_PER_PIXEL, Failure, Game, Inspector, check, pixels, wait_for,
                         x_icon_sizes)

# The window's colours as game/form1_description.h gives them: its surface,
# and the clock's grey behind its white figures. Its pictures, the skyline from
# the top-left corner and the banner in Picture1, are read from their files.
SURFACE_COLOUR = (0x80, 0x80, 0xFF)
GREY = (0x80, 0x80, 0x80)
ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "assets")
# Where Wine leaves its windows to a window manager and none is there, it
# waits up to 2 s for one to confirm that a box it hides is gone before the
# box's call returns. scripts/test-windows.sh tells Wine there is none; the
# margin stays for a prefix that was not told.
BOX_HIDES_WITHIN_S = 2.5
def fall_steps_per_second(game, seconds=1.5):
    first = wait_for("the letter to show", lambda: (l := falling_letter(game)) and l["visible"] and l)
    start = time.monotonic()
    time.sleep(seconds)
    second = falling_letter(game)
    elapsed = time.monotonic() - start
    steps = (second["rect"][1] - first["rect"][1]) / FALL_STEP_PX
    if steps < 0:  # wrapped back to the top once
        steps += 57
    return steps / elapsed


def hex_colour(rgb):
    return "#" + "".join(f"{c:02X}" for c in rgb)


def placed(form):
    return [(c["class"], c["rect"], c["visible"]) for c in form["children"]]


def screenshot(game, keep=None):
    """The screen with the window's elements as it showed them: their places
    read before and after, and the screenshot taken again should anything have
    moved in between, so an element is never looked for where it was not."""
    for _ in range(5):
        before = game.form()
        _, _, screen = pixels(keep=keep)
        after = game.form()
        if placed(before) == placed(after):
            return after, screen
        time.sleep(0.2)
    raise Failure("the window's elements kept moving while the screen was read")


def check_the_look(game):
    """The window as the X display shows it. A fault of the drawing stays on
    the screen of a paused game, so what is wrong must be wrong again on a
    screenshot taken a moment later; one seen only once is logged."""
    keep = os.environ.get("WUBRIK_FAILURE_SCREENSHOT")
    keep = keep and keep + ".look.ppm"
    try:
        check_screenshot(*screenshot(game))
    except Failure as first:
        time.sleep(0.5)
        try:
            check_screenshot(*screenshot(game, keep))
        except Failure as again:
            raise Failure(f"{again}; a screenshot 0.5 s before: {first}") from None
        progress(f"a first screenshot did not show the window as drawn: {first}")


def check_screenshot(form, screen):
    """The surface's colour where nothing covers it, the pictures' own
    pixels, and a caption painted in the labels that carry one. The window is
    at 0, 0 of the screen."""
    width, height = form["rect"][2:]
    shown = [c["rect"] for c in form["children"] if c["visible"]]

    def element(left_twips, top_twips):
        """As Game.element_at, from the elements read with the screenshot."""
        x, y = round(left_twips / TWIPS_PER_PIXEL), round(top_twips / TWIPS_PER_PIXEL)
        return next(c for c in form["children"]
                    if abs(c["rect"][0] - x) <= 1 and abs(c["rect"][1] - y) <= 1)

    # Beside the skyline and below it, out of the falling letter's reach.
    for x, y in ((SURFACE[0] // 15, SURFACE[1] // 15), (width - 1, 0), (0, height - 1),
                 (width - 1, height - 1)):
        check(screen(x, y) == SURFACE_COLOUR,
              f"the window's surface at {x}, {y} is {hex_colour(screen(x, y))}, not #8080FF")

    def compare(name, origin, covering):
        """Every fifth pixel each way of the picture, where nothing covers it,
        as it is in the file: at the natural size, nothing is scaled."""
        picture_width, picture_height, picture = pixels(os.path.join(ASSETS, name))
        wrong = [(x, y) for y in range(0, picture_height, 5) for x in range(0, picture_width, 5)
                 if not any(l <= origin[0] + x < r and t <= origin[1] + y < b
                            for l, t, r, b in covering) and
                 screen(origin[0] + x, origin[1] + y) != picture(x, y)]
        if wrong:
            x, y = wrong[0]
            raise Failure(f"{len(wrong)} sampled pixels of {name} differ on the screen: at "
                          f"{origin[0] + x}, {origin[1] + y} it shows "
                          f"{hex_colour(screen(origin[0] + x, origin[1] + y))}, the picture "
                          f"{hex_colour(picture(x, y))}")
        return picture_width, picture_height, picture

    sky_width, sky_height, skyline = compare("skyline.png", (0, 0), shown)
    compare("banner.png", element(*PICTURE1)["rect"][:2], [])

    def backdrop(x, y):
        """What the window's own painting leaves under a label without a
        colour of its own."""
        return skyline(x, y) if x < sky_width and y < sky_height else SURFACE_COLOUR

    letter = next(c for c in form["children"] if c["class"] == "Static" and
                  len(c["text"]) == 1 and c["text"].islower())
    for name, label, inset, under in (
            ("the clock", element(*LABEL10), 2, lambda x, y: GREY),  # inside its edge
            ("得分", element(*LABEL9), 0, backdrop),
            (f"the falling letter {letter['text']!r}", letter, 0, backdrop)):
        l, t, r, b = label["rect"]
        painted = sum(screen(x, y) != under(x, y) for y in range(t + inset, b - inset)
                      for x in range(l + inset, r - inset))
        check(painted >= 10, f"{name} shows no caption in {label['rect']}: {painted} pixels "
                             "differ from what lies under it")


def play_in_front(inspector, folder):
    stored = record(250, "张三")
    game = Game(folder, inspector, stored)
    try:
        # The name prompt comes first, before the window shows.
        box = wait_for("the name prompt", game.dialog)
        check(not game.form(), "the game window shows before the name is given")
        prompt = [c["text"] for c in box["children"] if c["class"] == "Static"]
        check("输入你的名字：" in prompt, f"the prompt reads {prompt}")
        buttons = sorted(c["text"] for c in box["children"] if c["class"] == "Button")
        check(len(buttons) == 2, f"the prompt has the buttons {buttons}")
        # Started from a script, not from the desktop: the first box needs the
        # X focus handed to it. From here on the game keeps the keyboard itself.
        game.answer_input("Ann", focus=True)

        progress("the name was given")
        # The full-screen window with the stored record.
        form = wait_for("the game window", game.form)
        screen = inspector.ask("screen")
        check(form["rect"] == [0, 0, *screen], f"the window covers {form['rect']}, not the screen")
        on_x = game.x_geometry(WINDOW_TITLE)
        check(on_x == [0, 0, *screen], f"on the X display the window covers {on_x}, not the screen")
        check(form["maximized"], "the window is not maximized")
        check(form["text"] == WINDOW_TITLE, f"the window is titled {form['text']!r}")
        WS_CAPTION, WS_EX_TOOLWINDOW, WS_EX_APPWINDOW = 0x00C00000, 0x80, 0x40000
        check(form["style"] & WS_CAPTION == 0, "the window has a title bar")
        # Off the taskbar as Windows has it: owned by a window that never
        # shows, not a tool window (which window managers pass over).
        owner = next((w for w in game.windows() if w["handle"] == form["owner"]), None)
        check(owner and not owner["visible"] and
              not form["exStyle"] & (WS_EX_TOOLWINDOW | WS_EX_APPWINDOW),
              f"the window would show on the taskbar, or is a tool window: owned by {owner}")
        check(x_icon_sizes(WINDOW_TITLE) >= {"16x16", "32x32"},
              f"the window's icons are {x_icon_sizes(WINDOW_TITLE)}")
        check(game.text_at(*TEXT1) == "250", f"Text1 shows {game.text_at(*TEXT1)!r}")
        check(game.text_at(*TEXT2) == "张三", f"Text2 shows {game.text_at(*TEXT2)!r}")
        check(game.text_at(*TEXT3) == "Ann", f"Text3 shows {game.text_at(*TEXT3)!r}")
        check(game.text_at(*TEXT4) == "", f"Text4 shows {game.text_at(*TEXT4)!r}")
        banner = game.element_at(*PICTURE1)
        check(banner and banner["rect"][2] - banner["rect"][0] == 250 and
              banner["rect"][3] - banner["rect"][1] == 30, f"the banner is {banner}")
        check(not falling_letter(game)["visible"], "the letter shows before the first key")
        focused = game.focused()
        check(focused and focused["rect"] == game.element_at(*TEXT5)["rect"],
              f"the keyboard is with {focused}, not the typing line")
        wait_for("the clock", lambda: ":" in (game.text_at(*LABEL10) or ""))

        progress("the window shows the record")
        # A hit scores 10; the new letter falls at the speed of Level2.
        hit(game, "a", 10)
        rate = fall_steps_per_second(game)
        check(7 <= rate <= 12, f"the letter falls {rate:.1f} steps a second at 100 ms")

        progress("a hit, and the fall at 100 ms")
        # Enter pauses the fall; the letter stays where it is.
        game.key("Return")
        paused = falling_letter(game)["rect"]
        time.sleep(0.6)
        check(falling_letter(game)["rect"] == paused, "the letter moved after Enter")

        progress("Enter paused")
        # With the letter still, the window as drawn.
        check_the_look(game)

        progress("the window's look")
        # The menu by keyboard. 使用说明: the instructions, then the keyboard
        # back in the typing line.
        game.right_click_surface(*SURFACE)
        game.key("Down", "Return")
        about = wait_for("the instructions", lambda: game.dialog("关于"))
        text = "\n".join(c["text"] for c in about["children"] if c["class"] == "Static")
        check("Telvisk ver 1.0" in text and "回车--暂停" in text, f"the instructions read {text!r}")
        game.key("Return")
        wait_for("the instructions to close", lambda: not game.dialog("关于"))
        typed = game.text_at(*TEXT5)
        # A miss, whatever letter is falling: a hit would score and resume the fall.
        miss = "w" if falling_letter(game)["text"] == "q" else "q"
        game.type_text(miss)
        wait_for("the key in the typing line after the box",
                 lambda: game.text_at(*TEXT5) == typed + miss)

        progress("the instructions")
        # 时间设定: 2 minutes show as 120.
        # The countdown runs since the first hit: it ticks on from 120 as soon
        # as the answer has set it.
        set_a_time_limit(game, 2)

        progress("the time limit")
        # 速度 → Level3: 50 ms from the next key on; a hit resumes the fall.
        game.right_click_surface(*SURFACE)
        game.key("Down", "Down", "Down", "Right", "Down", "Down", "Return")
        wait_for("the menu to close", lambda: not game.shown("#32768"))
        hit(game, falling_letter(game)["text"], 20)
        rate = fall_steps_per_second(game)
        check(15 <= rate <= 23, f"the letter falls {rate:.1f} steps a second at 50 ms")

        progress("Level3")
        # 退出 ends the program at once, with nothing saved.
        game.right_click_surface(*SURFACE)
        game.key("Down", "Down", "Down", "Down", "Return")
        status = game.wait_exit()
        check(status == 0, f"the quit command ended the program with status {status}")
        check(game.record_bytes() == stored, "the quit command changed game.dat")
    finally:
        game.close()


def end_with_no(game):
    box = wait_for("the question at the end", lambda: game.dialog(QUESTION_TITLE), timeout=80)
    check(game.record_bytes() == record(30, "张三"),
          f"before the question game.dat holds {game.record_bytes()!r}")
    text = [c["text"] for c in box["children"] if c["class"] == "Static"]
    buttons = [c["text"] for c in box["children"] if c["class"] == "Button"]
    check("时间到,是否继续?" in text, f"the question reads {text}")
    check(len(buttons) == 2 and "是" in buttons[0] and "否" in buttons[1],
          f"the question's buttons are {buttons}")
    check(game.element_at(*LABEL11)["text"] == "1" and not game.element_at(*LABEL11)["enabled"],
          "the countdown does not show 1, greyed, under the question")
    # A deliberate answer, a moment after the question shows. The question is
    # the front window now, but on a display without a window manager the X
    # keyboard focus stays where the game quit before left it.
    time.sleep(1.5)
    answer_the_question(game, "n", hand_focus=True)
    status = game.wait_exit(timeout=BOX_HIDES_WITHIN_S + 2)
    check(status == 0, f"No ended the program with status {status}")
    check(game.record_bytes() == record(30, "张三"), "No changed game.dat")


def main(folder, inspector_program):
    inspector = Inspector(inspector_program)
    games = []
    try:
        answered_no = Game(folder, inspector)
        games.append(answered_no)
        start_timed_game(answered_no, "张三", hits=3)
        progress("the first timed game runs")
        answered_yes = Game(folder, inspector, record(20, "老"))
        games.append(answered_yes)
        start_timed_game(answered_yes, "李四", hits=3)
        progress("the second timed game runs")
        play_in_front(inspector, folder)
        progress("the game in front was played through")
        end_with_no(answered_no)
        progress("No ended the first timed game")
        end_with_yes(answered_yes, "李四", 30, "王五", hand_focus=True)
        progress("Yes started the second one over, Esc ended it")
    except Failure:
        # What the display showed when it failed, where the caller wants it,
        # while the games are still there to be seen.
        if os.environ.get("WUBRIK_FAILURE_SCREENSHOT"):
            subprocess.run(["import", "-window", "root", os.environ["WUBRIK_FAILURE_SCREENSHOT"]])
        raise
    finally:
        for game in games:
            game.close()
        inspector.close()
    print("play under wine: passed")


if __name__ == "__main__":
    try:
        main(sys.argv[1], sys.argv[2])
    except Failure as failure:
        import traceback
        step = traceback.extract_tb(failure.__traceback__)
        where = next((f"{frame.name}, line {frame.lineno}" for frame in reversed(step)
                      if frame.filename.endswith("play_under_wine.py")), "?")
        print(f"FAILED in {where}: {failure}")
        sys.exit(1)
