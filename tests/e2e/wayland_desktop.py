"""A player's Wayland desktop with no screen at all: GNOME's compositor
(mutter --headless) with one virtual monitor, PipeWire to carry its frames,
and another program open beside the game, a Wayland terminal (foot) that
records every key it is given (terminal_recorder.py).

    with WaylandDesktop() as desktop:
        desktop.key("a")            # to whatever window has the keyboard
        desktop.click(640, 512, 3)  # a right click at a point of the monitor
        desktop.screenshot(path)    # the monitor's next frame as PNG

Keys, pointer and frames go through mutter's own remote-desktop and
screen-cast D-Bus interfaces, as a remote-desktop client's do. Everything
runs in the D-Bus session and XDG_RUNTIME_DIR of the test (run.sh), with a
home folder of its own; all of it is stopped when the block ends.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

from gi.repository import Gio, GLib

from desktop import stop_processes
from waiting import Failure, wait_for

WIDTH, HEIGHT = 1280, 1024
SOCKET = "wubrik-wayland"
RECORDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "terminal_recorder.py")
OTHER_PROGRAM_ID = "wubrik-e2e-other"

# X keysyms of the keys the tests type.
KEYSYMS = {"Shift_L": 0xFFE1, "Return": 0xFF0D, "Escape": 0xFF1B, "BackSpace": 0xFF08, "Down": 0xFF54,
           "Up": 0xFF52, "Right": 0xFF53, "Left": 0xFF51, "Tab": 0xFF09}
BTN_LEFT, BTN_RIGHT = 0x110, 0x111


def keysym(key):
    return KEYSYMS[key] if key in KEYSYMS else ord(key)


class WaylandDesktop:
    def __init__(self, other_program=True):
        self.other_program = other_program
        self._processes = []
        self._home = None
        self._bus = None
        self._remote = None
        self._stream = None
        self._node = None
        self._received = None
        self.env = None

    def __enter__(self):
        self._home = tempfile.mkdtemp(prefix="wubrik-wayland-")
        runtime = os.environ["XDG_RUNTIME_DIR"]
        self.env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        self.env.update(HOME=self._home, XDG_SESSION_TYPE="wayland", WAYLAND_DISPLAY=SOCKET,
                        PIPEWIRE_RUNTIME_DIR=runtime, GSETTINGS_BACKEND="keyfile")
        # No key repeat: a key's press and release come as two D-Bus calls,
        # and on a loaded machine the release may come late enough for the
        # program to repeat the key.
        settings = os.path.join(os.environ.get("XDG_CONFIG_HOME") or
                                os.path.join(self._home, ".config"), "glib-2.0", "settings")
        os.makedirs(settings, exist_ok=True)
        with open(os.path.join(settings, "keyfile"), "w") as keyfile:
            keyfile.write("[org/gnome/desktop/peripherals/keyboard]\nrepeat=false\n")
        try:
            self._start(["pipewire"], "pipewire")
            wait_for("PipeWire", lambda: os.path.exists(os.path.join(runtime, "pipewire-0")))
            self._start(["wireplumber"], "wireplumber")
            self._start(["mutter", "--headless", "--wayland", "--no-x11", "--wayland-display",
                         SOCKET, "--virtual-monitor", f"{WIDTH}x{HEIGHT}"], "mutter")
            wait_for("mutter's Wayland socket",
                     lambda: self._alive() and os.path.exists(os.path.join(runtime, SOCKET)), 20)
            self._bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
            wait_for("mutter's remote desktop", lambda: self._alive() and self._has_name(
                "org.gnome.Mutter.RemoteDesktop"), 20)
            self._start_remote_desktop()
            # The compositor's first key after it starts may set up its keymap
            # and go nowhere: a key that types nothing goes first.
            self.key("Shift_L")
            if self.other_program:
                self._received = os.path.join(self._home, "terminal-received")
                open(self._received, "wb").close()
                self._start(["foot", "--app-id", OTHER_PROGRAM_ID, sys.executable, RECORDER,
                             self._received], "foot")
                # The terminal's raw mode is the recorder's first act.
                time.sleep(1.0)
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        if self._remote:
            try:
                self._call(self._remote, "org.gnome.Mutter.RemoteDesktop.Session", "Stop")
            except GLib.Error:
                pass
            self._remote = None
        stop_processes(self._processes)
        self._processes = []
        if self._home:
            shutil.rmtree(self._home, ignore_errors=True)
            self._home = None
        return False

    # --- what the other program got ------------------------------------------

    def received(self):
        with open(self._received, "rb") as received:
            return received.read().decode("utf-8", errors="replace")

    # --- input and frames ---------------------------------------------------

    def key(self, *keys, delay=0.03):
        for key in keys:
            for pressed in (True, False):
                self._call(self._remote, "org.gnome.Mutter.RemoteDesktop.Session",
                           "NotifyKeyboardKeysym", GLib.Variant("(ub)", (keysym(key), pressed)))
            time.sleep(delay)

    def type(self, text, delay=0.03):
        self.key(*text, delay=delay)

    def move(self, x, y):
        self._call(self._remote, "org.gnome.Mutter.RemoteDesktop.Session",
                   "NotifyPointerMotionAbsolute", GLib.Variant("(sdd)", (self._stream, x, y)))

    def click(self, x, y, button=1):
        self.move(x, y)
        time.sleep(0.05)
        code = BTN_RIGHT if button == 3 else BTN_LEFT
        for pressed in (True, False):
            self._call(self._remote, "org.gnome.Mutter.RemoteDesktop.Session",
                       "NotifyPointerButton", GLib.Variant("(ib)", (code, pressed)))

    def screenshot(self, path):
        """The monitor's next frame, as a PNG file."""
        result = subprocess.run(
            ["gst-launch-1.0", "-q", "pipewiresrc", f"path={self._node}", "num-buffers=1", "!",
             "videoconvert", "!", "pngenc", "!", "filesink", f"location={path}"],
            env=self.env, capture_output=True, text=True, timeout=30)
        if result.returncode != 0 or not os.path.getsize(path):
            raise Failure(f"no frame from the screen cast: {result.stderr.strip()}")

    # --- the session --------------------------------------------------------

    def _start_remote_desktop(self):
        self._remote = self._call("/org/gnome/Mutter/RemoteDesktop",
                                  "org.gnome.Mutter.RemoteDesktop", "CreateSession")[0]
        session_id = self._property(self._remote, "org.gnome.Mutter.RemoteDesktop.Session",
                                    "SessionId")
        cast = self._call("/org/gnome/Mutter/ScreenCast", "org.gnome.Mutter.ScreenCast",
                          "CreateSession",
                          GLib.Variant("(a{sv})", ({"remote-desktop-session-id":
                                                    GLib.Variant("s", session_id)},)),
                          name="org.gnome.Mutter.ScreenCast")[0]
        self._stream = self._call(cast, "org.gnome.Mutter.ScreenCast.Session", "RecordMonitor",
                                  GLib.Variant("(sa{sv})", ("", {})),
                                  name="org.gnome.Mutter.ScreenCast")[0]
        nodes = []
        self._bus.signal_subscribe("org.gnome.Mutter.ScreenCast",
                                   "org.gnome.Mutter.ScreenCast.Stream", "PipeWireStreamAdded",
                                   self._stream, None, Gio.DBusSignalFlags.NONE,
                                   lambda *args: nodes.append(args[5][0]))
        self._call(self._remote, "org.gnome.Mutter.RemoteDesktop.Session", "Start")
        context = GLib.MainContext.default()
        deadline = time.monotonic() + 20
        while not nodes:
            if time.monotonic() > deadline:
                raise Failure("the screen cast never started")
            context.iteration(False)
            time.sleep(0.01)
        self._node = nodes[0]

    def _call(self, path, interface, method, arguments=None, name="org.gnome.Mutter.RemoteDesktop"):
        result = self._bus.call_sync(name, path, interface, method, arguments, None,
                                     Gio.DBusCallFlags.NONE, 10000, None)
        return result.unpack() if result else None

    def _property(self, path, interface, prop):
        return self._call(path, "org.freedesktop.DBus.Properties", "Get",
                          GLib.Variant("(ss)", (interface, prop)))[0]

    def _has_name(self, name):
        return self._call("/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
                          GLib.Variant("(s)", (name,)), name="org.freedesktop.DBus")[0]

    def _start(self, command, name):
        log = open(os.path.join(self._home, f"{name}.log"), "w")
        try:
            process = subprocess.Popen(command, env=self.env, stdout=log, stderr=subprocess.STDOUT)
        finally:
            log.close()
        self._processes.append(process)
        return process

    def _alive(self):
        dead = [p.args[0] for p in self._processes if p.poll() is not None]
        if dead:
            logs = {name: open(os.path.join(self._home, f"{name}.log")).read()[-500:]
                    for name in ("pipewire", "wireplumber", "mutter")
                    if os.path.exists(os.path.join(self._home, f"{name}.log"))}
            raise Failure(f"{', '.join(dead)} ended at start: {logs}")
        return True
