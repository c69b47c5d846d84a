"""Started where there is no display, or one it cannot open, the program says
so in one line that names the display, and ends with status 1: no abort, no
core dump, no list of Qt's plugins."""

import os
import subprocess
import sys


def unused_display():
    number = 9000
    while os.path.exists(f"/tmp/.X11-unix/X{number}") or os.path.exists(f"/tmp/.X{number}-lock"):
        number += 1
    return f":{number}"


def main(program):
    display = unused_display()
    base = {k: v for k, v in os.environ.items()
            if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    cases = [
        ("no DISPLAY at all", base, "DISPLAY"),
        ("a display nobody holds", dict(base, DISPLAY=display), display),
        ("the X platform asked for by name", dict(base, DISPLAY=display, QT_QPA_PLATFORM="xcb"),
         display),
    ]
    failures = []
    for what, env, named in cases:
        run = subprocess.run([program], env=env, capture_output=True, text=True, timeout=20)
        lines = run.stderr.splitlines()
        if run.returncode != 1:
            failures.append(f"{what}: status {run.returncode}, not 1")
        if len(lines) != 1 or named not in lines[0] or "display" not in lines[0]:
            failures.append(f"{what}: wanted one line naming {named}, got {run.stderr!r}")
        if run.stdout or "plugin" in run.stderr:
            failures.append(f"{what}: more than the one line: {run.stdout + run.stderr!r}")
    if failures:
        print("FAILED: " + "; ".join(failures))
        sys.exit(1)
    print("no display: passed")


if __name__ == "__main__":
    main(sys.argv[1])
