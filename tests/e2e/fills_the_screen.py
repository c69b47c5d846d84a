"""The game window covers the whole screen, borderless, with and without a
window manager (on a bare X server a maximized window would stay small)."""

import subprocess

from desktop import Desktop
from driver import WINDOW_TITLE, Failure, Game, run, wait_for, xdotool


def screen_size():
    out = subprocess.run(["xdpyinfo"], capture_output=True, text=True, check=True).stdout
    for line in out.splitlines():
        if "dimensions:" in line:
            width, height = line.split()[1].split("x")
            return int(width), int(height)
    raise Failure("xdpyinfo gave no screen size")


def geometry(window):
    values = {}
    for line in xdotool("getwindowgeometry", "--shell", window).splitlines():
        key, _, value = line.partition("=")
        values[key] = int(value) if value.isdigit() else value
    return values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]


def check(program, label):
    game = Game(program)
    try:
        game.answer_input("Ann")
        window = game.x_window(WINDOW_TITLE)
        wanted = (0, 0, *screen_size())
        wait_for(f"the window to cover the screen {label}",
                 lambda: geometry(window) == wanted, timeout=5)
    finally:
        game.close()


def main(program):
    check(program, "without a window manager")
    with Desktop("openbox"):
        check(program, "under a window manager")
    print("fills the screen: passed")


if __name__ == "__main__":
    run(main)
