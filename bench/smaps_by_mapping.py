"""Resident memory of one process by what is mapped, from a copy of its
/proc/PID/smaps (wubrik_xwatch leaves them with WUBRIK_BENCH_SMAPS); with a
second copy, the difference between the two by mapping, largest first.

Usage: smaps_by_mapping.py OURS.smaps [THEIRS.smaps] [--top N]"""

import argparse
import collections
import re

HEADER = re.compile(r"^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \S+\s*(.*)$")


def by_mapping(path):
    """Rss in kB by mapping name; anonymous mappings count as [anon]."""
    totals = collections.Counter()
    name = None
    with open(path) as f:
        for line in f:
            header = HEADER.match(line)
            if header:
                name = header.group(1).strip() or "[anon]"
            elif line.startswith("Rss:") and name is not None:
                totals[name] += int(line.split()[1])
    return totals


def main():
    parser = argparse.ArgumentParser(description="Resident memory by mapping, from smaps copies.")
    parser.add_argument("ours")
    parser.add_argument("theirs", nargs="?")
    parser.add_argument("--top", type=int, default=30)
    args = parser.parse_args()
    ours = by_mapping(args.ours)
    theirs = by_mapping(args.theirs) if args.theirs else collections.Counter()
    names = set(ours) | set(theirs)
    rows = sorted(names, key=lambda n: ours[n] - theirs[n], reverse=True)
    print(f"{'ours kB':>9} {'theirs kB':>9} {'diff kB':>8}  mapping")
    for name in rows[:args.top]:
        print(f"{ours[name]:9d} {theirs[name]:9d} {ours[name] - theirs[name]:8d}  {name}")
    print(f"{sum(ours.values()):9d} {sum(theirs.values()):9d} "
          f"{sum(ours.values()) - sum(theirs.values()):8d}  in all")


if __name__ == "__main__":
    main()
