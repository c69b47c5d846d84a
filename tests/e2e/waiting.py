"""Waiting on a real program: poll until what is awaited holds, or fail
naming it. Shared by the tests of the Linux program and of the Windows one."""

import time


class Failure(Exception):
    pass


def wait_for(what, condition, timeout=10.0, interval=0.05):
    """Polls condition until it gives something true, or fails naming what."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"timed out after {timeout} s waiting for {what}")
        time.sleep(interval)


def shows_time_limit(countdown_text, seconds):
    """Whether the countdown shows a time limit just set. It goes on ticking
    once a second on its own grid, so the limit itself may stand for a moment
    only, shorter than one read of the window: a few seconds less counts."""
    text = countdown_text or ""
    return text.isdigit() and seconds - 5 <= int(text) <= seconds
