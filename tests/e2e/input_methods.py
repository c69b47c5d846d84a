"""Chinese input methods running in the test's own session, with Pinyin as an
input method: fcitx5 through its Qt module, IBus through Qt's own module, and
fcitx5 again as an XIM server. Each starts on the test's display and D-Bus
session with a home folder of its own, where its settings and Pinyin's
dictionaries of words learnt are kept; it is ready when the block starts, and
is stopped and its folder removed when the block ends.

    with input_method("fcitx5") as im:
        game = Game(program, env=im.program_env)
        ...
        im.switch_on()  # Pinyin on for the window with the keyboard focus
"""

import os
import shutil
import signal
import subprocess
import tempfile

from driver import Failure, wait_for

# Only what Pinyin needs: the D-Bus control and front end that Qt's module
# talks to, the X11 and XIM front ends, the keyboard, Pinyin with the
# punctuation it requires, and the classic candidate window. Nothing that
# reaches the network (cloud Pinyin) or a desktop's panel.
FCITX5_ADDONS = "dbus,dbusfrontend,xcb,xim,keyboard,pinyin,punctuation,classicui"

FCITX5_PROFILE = """\
[Groups/0]
Name=Default
Default Layout=us
DefaultIM=pinyin

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=pinyin
Layout=

[GroupOrder]
0=Default
"""


def _end(pid):
    """Stops a process that is not the test's own child, and waits for it."""
    for sig in (signal.SIGTERM, signal.SIGKILL):
        try:
            os.kill(pid, sig)
        except ProcessLookupError:
            return
        try:
            wait_for(f"process {pid} to end", lambda: not _running(pid), timeout=5)
            return
        except Failure:
            continue


def _output(*command, env=None):
    result = subprocess.run(command, capture_output=True, text=True, env=env)
    return result.stdout.strip()


def _running(pid):
    """Whether the process runs; a zombie has ended."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rpartition(")")[2].split()[0] != "Z"
    except (FileNotFoundError, ProcessLookupError):
        return False


class _Daemon:
    """An input method's server, started by the subclass's start()."""

    # Whether Qt hands the prompt's keys to the input method at all.
    composes = True

    def __init__(self):
        self._process = None
        self._home = None
        # The server's environment, and that of the commands that ask it.
        self.env = None
        # What the program under test is given to reach the input method.
        self.program_env = {}

    def __enter__(self):
        try:
            self._home = tempfile.mkdtemp(prefix=f"wubrik-{type(self).__name__.lower()}-")
            self.env = dict(os.environ, HOME=self._home,
                            XDG_CONFIG_HOME=os.path.join(self._home, ".config"),
                            XDG_CACHE_HOME=os.path.join(self._home, ".cache"),
                            XDG_DATA_HOME=os.path.join(self._home, ".local", "share"))
            self.start()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        if self._process:
            self._stop()
        if self._home:
            shutil.rmtree(self._home, ignore_errors=True)
            self._home = None
        return False

    def _stop(self):
        # The server's own helpers (IBus's engine) first, while the server
        # still answers them: one left behind would go on writing into the
        # home folder while it is removed.
        for pid in _output("pgrep", "-P", str(self._process.pid)).split():
            _end(int(pid))
        if self._process.poll() is None:
            self._process.terminate()
            try:
                self._process.wait(5)
            except subprocess.TimeoutExpired:
                self._process.kill()
                self._process.wait()

    def _spawn(self, command):
        self._process = subprocess.Popen(command, env=self.env, stdout=subprocess.DEVNULL,
                                         stderr=subprocess.DEVNULL)

    def _alive(self):
        if self._process.poll() is not None:
            raise Failure(f"{self._process.args[0]} ended with status {self._process.returncode}")
        return True

    def candidate_window_shown(self):
        """Whether the input method's candidate window is on the screen, or
        None where it draws none that a test can see."""
        return None


class Fcitx5(_Daemon):
    def start(self):
        self.program_env = {"QT_IM_MODULE": "fcitx", "XMODIFIERS": "@im=fcitx"}
        folder = os.path.join(self.env["XDG_CONFIG_HOME"], "fcitx5")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "profile"), "w") as profile:
            profile.write(FCITX5_PROFILE)
        self._spawn(["fcitx5", "--disable=all", f"--enable={FCITX5_ADDONS}"])
        # Asking fcitx5-remote before fcitx5 holds its name would have D-Bus
        # start a second fcitx5 of its own.
        wait_for("fcitx5 on the session bus",
                 lambda: self._alive() and self._owns_its_name(), timeout=10)

    def _owns_its_name(self):
        return "true" in _output("dbus-send", "--session", "--print-reply",
                                 "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                                 "org.freedesktop.DBus.NameHasOwner", "string:org.fcitx.Fcitx5")

    def state(self):
        """fcitx5-remote's answer for the focused window: 0 no input method
        there (yet), 1 keyboard, 2 Pinyin."""
        return _output("fcitx5-remote")

    def switch_on(self):
        # The window's input context reaches fcitx5 a moment after the window
        # takes the focus; until then there is nothing to switch on.
        wait_for("an input context of the focused window in fcitx5",
                 lambda: self.state() in ("1", "2"), timeout=10)
        wait_for("Pinyin on",
                 lambda: subprocess.run(["fcitx5-remote", "-o"]).returncode == 0 and
                 self.state() == "2", timeout=5)

    def candidate_window_shown(self):
        # Its class is also that of the icon it docks in a manager's tray.
        return bool(_output("xdotool", "search", "--onlyvisible", "--name",
                            "^Fcitx5 Input Window$"))


class IBus(_Daemon):
    def start(self):
        # No panel (Qt's module shows the word being composed in the box
        # itself), and settings held in memory: the engine writes none.
        self.env["GSETTINGS_BACKEND"] = "memory"
        self._spawn(["ibus-daemon", "--panel=disable", "--emoji-extension=disable",
                     "--config=/usr/libexec/ibus-memconf"])
        wait_for("ibus-daemon's address", lambda: self._alive() and self._address(), timeout=10)
        # Qt's module reads the daemon's address from this file, found by
        # the home folder unless it is named.
        folder = os.path.join(self.env["XDG_CONFIG_HOME"], "ibus", "bus")
        address_file = wait_for("ibus-daemon's address file", lambda: os.listdir(folder))[0]
        self.program_env = {"QT_IM_MODULE": "ibus", "XMODIFIERS": "@im=ibus",
                            "IBUS_ADDRESS_FILE": os.path.join(folder, address_file)}
        self.switch_on()

    def _address(self):
        address = _output("ibus", "address", env=self.env)
        return None if address in ("", "(null)") else address

    def switch_on(self):
        # One engine for every window; its Pinyin starts in Chinese mode.
        def on():
            # Its status is no guide: it reports failure after setting the engine.
            subprocess.run(["ibus", "engine", "libpinyin"], capture_output=True, env=self.env)
            return _output("ibus", "engine", env=self.env) == "libpinyin"
        wait_for("Pinyin on", on, timeout=10)


class Xim(Fcitx5):
    """fcitx5 serving XIM, and the program asking for XIM. Qt 6 has no XIM
    client: it types keys as they come, so there is no Pinyin to switch on."""

    composes = False

    def start(self):
        super().start()
        self.program_env = {"QT_IM_MODULE": "xim", "XMODIFIERS": "@im=fcitx"}
        wait_for("fcitx5 as the display's XIM server",
                 lambda: "@server=fcitx" in _output("xprop", "-root", "XIM_SERVERS"), timeout=10)

    def switch_on(self):
        subprocess.run(["fcitx5-remote", "-o"])


INPUT_METHODS = {"fcitx5": Fcitx5, "ibus": IBus, "xim": Xim}


def input_method(name):
    if name not in INPUT_METHODS:
        raise Failure(f"no such input method here: {name}")
    return INPUT_METHODS[name]()
