"""The start-up's phases, median milliseconds over the runs, from the perf
script that bench/start_trace.sh records: one column a program.

Usage: start_phases.py LABEL SCRIPT COMMAND [LABEL SCRIPT COMMAND ...]"""

import collections
import re
import statistics
import sys

LINE = re.compile(r"^\s*(.+?)\s+(\d+)\s+([\d.]+):\s+(\S+):")

PHASES = [
    ("exec -> C library start (libraries loaded and relocated)", "exec", "libc_start"),
    ("-> QApplication made (static constructors, main's first steps)", "libc_start", "qapp"),
    ("QApplication's constructor (platform plugin, X connection)", "qapp", "qapp_done"),
    ("-> prompt dialog made (the program's own set-up)", "qapp_done", "inputdialog"),
    ("-> prompt dialog shown (fontconfig, font database, widgets)", "inputdialog", "dialog_exec"),
    ("-> prompt mapped (polish, layout, fallback fonts)", "dialog_exec", "map1"),
    ("-> prompt's first pixels sent", "map1", "put1"),
    ("= exec -> prompt mapped", "exec", "map1"),
    ("Return -> game window mapped", "exec_done", "map2"),
    ("-> game window's first pixels sent", "map2", "put2"),
    ("sound module loaded and device opened", "soundprep", "soundprep_done"),
]


def processes(path, command):
    """Each run's events, by process, as (name, milliseconds) in order."""
    runs = collections.OrderedDict()
    with open(path) as f:
        for line in f:
            match = LINE.match(line)
            if not match:
                continue
            comm, pid, seconds, event = match.groups()
            name = event.split(":")[1].replace("__return", "")
            ms = float(seconds) * 1000
            if name == "sched_process_exec":
                if comm == command:
                    runs[pid] = [("exec", ms)]
            elif pid in runs:
                runs[pid].append((name, ms))
    return list(runs.values())[1:]  # the first run warms the caches, as in xwatch


def first(events, name, after=None):
    return next((t for e, t in events if e == name and (after is None or t > after)), None)


def marks(events):
    found = {e: first(events, e) for e in
             ("exec", "libc_start", "qapp", "qapp_done", "inputdialog", "dialog_exec",
              "soundprep", "soundprep_done")}
    found["map1"] = first(events, "xcb_map_window")
    found["put1"] = found["map1"] and first(events, "xcb_shm_put_image", found["map1"])
    found["exec_done"] = first(events, "dialog_exec_done")
    found["map2"] = found["exec_done"] and first(events, "xcb_map_window", found["exec_done"])
    found["put2"] = found["map2"] and first(events, "xcb_shm_put_image", found["map2"])
    return found


def main():
    args = sys.argv[1:]
    columns = []
    for label, path, command in zip(args[0::3], args[1::3], args[2::3]):
        runs = [marks(e) for e in processes(path, command)]
        cells = []
        for _, start, end in PHASES:
            spans = [r[end] - r[start] for r in runs if r.get(start) and r.get(end)]
            cells.append(f"{statistics.median(spans):.1f}" if spans else "-")
        columns.append((f"{label} ({len(runs)} runs)", cells))
    print("| phase, median ms | " + " | ".join(name for name, _ in columns) + " |")
    print("|---|" + "---|" * len(columns))
    for i, (phase, _, _) in enumerate(PHASES):
        print(f"| {phase} | " + " | ".join(cells[i] for _, cells in columns) + " |")


if __name__ == "__main__":
    main()
