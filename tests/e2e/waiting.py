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


def retype(what, type_once, arrived, shown, tries=3, timeout=2.0):
    """Types with type_once, which first clears what an earlier try left,
    until arrived() gives something true, up to tries times: keys sent with
    xdotool do not always all arrive (the first character of a new keymap
    can be lost, and a box just mapped may not have given its line the
    keyboard yet). Gives what arrived() gave; else fails naming what, and
    what shown() says did arrive."""
    for _ in range(tries):
        try:
            type_once()
            return wait_for(what, arrived, timeout)
        except Failure:
            continue
    raise Failure(f"no {what} after typing {tries} times: {shown()!r} arrived")


def shows_time_limit(countdown_text, seconds, answered_at=None):
    """Whether the countdown shows a time limit just set. Until a game's
    first key the countdown stands still, so it shows the limit itself. Once
    it runs, it counts down a second at each point of its own grid from the
    moment the prompt's answer set the limit, which came after answered_at
    (time.monotonic() as the answer was sent): a read that ends t seconds
    after that finds it lower by at most as many ticks as fit in t, int(t) + 1."""
    text = countdown_text or ""
    if not text.isdigit():
        return False
    ticks = 0 if answered_at is None else int(time.monotonic() - answered_at) + 1
    return seconds - ticks <= int(text) <= seconds
