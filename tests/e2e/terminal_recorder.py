"""Run in the other program's terminal: writes every byte the terminal is given
to a file, at once and raw, so that a test can tell whether any key typed for
the game reached another program. A shell would keep a line to itself until
Return; this keeps nothing back.

Usage: terminal_recorder.py FILE
"""

import os
import sys
import termios
import tty


def main(path):
    received = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_APPEND, 0o644)
    terminal = sys.stdin.fileno()
    tty.setraw(terminal)
    while True:
        try:
            data = os.read(terminal, 64)
        except OSError:  # the terminal went away
            break
        if not data:
            break
        os.write(received, data)


if __name__ == "__main__":
    try:
        main(sys.argv[1])
    except termios.error:
        sys.exit("terminal_recorder.py: not run in a terminal")
