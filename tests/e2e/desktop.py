"""A player's desktop on the test's X server: a window manager and another
program's window (a terminal, xterm) open beside the game, as every real
player has. The terminal records every key it is given
(terminal_recorder.py), so a test can tell whether a key typed for the game
went there instead: received() is what it got.

    with Desktop("icewm"):
        ...  # start the game, play it

The manager has taken over the screen and the xterm is mapped (and, as the
last window opened, holds the focus) when the block starts; both are stopped
when it ends, and the screen is bare again. Each runs with a home folder of
its own, so no configuration of the machine's user is read or written.

Also usable from a shell, to run a command on such a desktop:

    python3 desktop.py icewm -- COMMAND [ARG...]
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

# The managers Debian has that the tests use, each with what keeps it to
# managing windows: no session manager, no compositor, no panels to start.
# mutter is GNOME's, kwin_x11 KDE Plasma's (with Breeze's title bars when
# kwin-style-breeze is installed); each keeps to the D-Bus session and home
# folder it is given.
MANAGERS = {
    "openbox": ["openbox", "--sm-disable"],
    "icewm": ["icewm"],
    "xfwm4": ["xfwm4", "--compositor=off", "--sm-client-disable"],
    "fluxbox": ["fluxbox", "-no-slit", "-no-toolbar"],
    "mutter": ["mutter", "--x11", "--replace", "--sm-disable"],
    "kwin": ["kwin_x11", "--replace"],
}

OTHER_PROGRAM_CLASS = "wubrik-e2e-other"
RECORDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "terminal_recorder.py")


def stop_processes(processes):
    """Ends the programs a desktop started, last started first, killing
    any that will not end within 5 s."""
    for process in reversed(processes):
        if process.poll() is None:
            process.terminate()
        try:
            process.wait(5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()

class DesktopError(Exception):
    pass


def _wait(what, condition, timeout):
    deadline = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > deadline:
            raise DesktopError(f"timed out waiting for {what}")
        time.sleep(0.05)


def _root_property(name):
    result = subprocess.run(["xprop", "-root", name], capture_output=True, text=True)
    value = result.stdout.strip()
    return None if "not found" in value or "no such atom" in value or not value else value


def _window_exists(window_id):
    return subprocess.run(["xprop", "-id", window_id, "WM_CLASS"], capture_output=True,
                          text=True).returncode == 0


def _live_check_window():
    """The check window a manager has set on the root, if it is alive: a
    manager stopped earlier leaves the property behind, and the server may
    give its window's number to the next manager's window."""
    value = _root_property("_NET_SUPPORTING_WM_CHECK")
    if not value or not _window_exists(value.split()[-1]):
        return None
    return value


def _managed_by_a_running_manager(before):
    value = _live_check_window()
    return value is not None and value != before


class Desktop:
    def __init__(self, manager="openbox", other_program=True):
        if manager not in MANAGERS:
            raise DesktopError(f"no such window manager here: {manager}")
        self.manager = manager
        self.other_program = other_program
        self._processes = []
        self._home = None
        self._received = None
        self.other_window = None

    def __enter__(self):
        self._home = tempfile.mkdtemp(prefix=f"wubrik-{self.manager}-")
        env = dict(os.environ, HOME=self._home)
        try:
            self._start_manager(env)
            if self.other_program:
                self._received = os.path.join(self._home, "terminal-received")
                open(self._received, "wb").close()
                self._start(["xterm", "-class", OTHER_PROGRAM_CLASS, "-geometry", "80x24+40+40",
                             "-e", sys.executable, RECORDER, self._received], env)
                self.other_window = int(self._wait_for_other_window())
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        stop_processes(self._processes)
        self._processes = []
        if self._home:
            shutil.rmtree(self._home, ignore_errors=True)
            self._home = None
        return False

    def received(self):
        """Everything typed into the other program's terminal so far."""
        with open(self._received, "rb") as received:
            return received.read().decode("utf-8", errors="replace")

    def _start_manager(self, env, tries=3):
        """Starts the manager and waits until it manages the screen. Now and
        then, on a loaded machine, a manager dies as it starts, before it has
        touched a window; that is the manager's trouble, not the game's, so
        it is said and the manager started again."""
        for attempt in range(1, tries + 1):
            before = _live_check_window()
            log = os.path.join(self._home, f"{self.manager}-{attempt}.log")
            manager = self._start(MANAGERS[self.manager], env, log)
            try:
                _wait(f"{self.manager} to manage the screen",
                      lambda: self._alive() and _managed_by_a_running_manager(before), 10)
                return
            except DesktopError:
                if manager.poll() is None or attempt == tries:
                    raise
                with open(log, errors="replace") as output:
                    said = " | ".join(output.read().split("\n")[-5:]).strip(" |")
                print(f"desktop: {self.manager} ended at start with status {manager.returncode}"
                      f" ({said or 'saying nothing'}); starting it again", file=sys.stderr)
                self._processes.remove(manager)

    def _start(self, command, env, log=None):
        output = open(log, "w") if log else subprocess.DEVNULL
        try:
            process = subprocess.Popen(command, env=env, stdout=output, stderr=subprocess.STDOUT)
        finally:
            if log:
                output.close()
        self._processes.append(process)
        return process

    def _alive(self):
        dead = [p.args[0] for p in self._processes if p.poll() is not None]
        if dead:
            raise DesktopError(f"{', '.join(dead)} ended at start")
        return True

    def _wait_for_other_window(self):
        found = []

        def mapped():
            self._alive()
            result = subprocess.run(["xdotool", "search", "--onlyvisible", "--class",
                                     OTHER_PROGRAM_CLASS], capture_output=True, text=True)
            found[:] = result.stdout.split()
            return bool(found)
        _wait("the other program's window", mapped, 10)
        return found[0]


# --- what the window manager says ------------------------------------------

def _window_ids(text):
    return [int(word.rstrip(","), 16) for word in text.split() if word.startswith("0x")]


def active_window():
    """The window the manager calls active (_NET_ACTIVE_WINDOW), or None."""
    ids = _window_ids(_root_property("_NET_ACTIVE_WINDOW") or "")
    return ids[0] if ids and ids[0] else None


def window_name(window):
    result = subprocess.run(["xdotool", "getwindowname", str(window)], capture_output=True,
                            text=True)
    return result.stdout.strip() if result.returncode == 0 else None


def transient_for(window):
    """The window this one is a box of (WM_TRANSIENT_FOR), or None."""
    result = subprocess.run(["xprop", "-id", str(window), "WM_TRANSIENT_FOR"],
                            capture_output=True, text=True)
    ids = _window_ids(result.stdout)
    return ids[0] if ids else None


def stacking():
    """The managed windows from the bottom up (_NET_CLIENT_LIST_STACKING)."""
    return _window_ids(_root_property("_NET_CLIENT_LIST_STACKING") or "")


def main(argv):
    if len(argv) < 3 or argv[1] != "--":
        print("usage: desktop.py MANAGER -- COMMAND [ARG...]", file=sys.stderr)
        return 2
    with Desktop(argv[0]):
        return subprocess.run(argv[2:]).returncode


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
