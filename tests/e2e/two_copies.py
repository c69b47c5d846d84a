"""Two copies of the real program in one folder, both ending their timed games
within a second of each other, 20 times: the better record is left whole every
time, whichever copy saves second. The 20 pairs play side by side, each on an
X server and an accessibility bus of its own (run.sh two_copies_pair.py), so
that their minutes overlap and the test takes about as long as one game.

Prints a table of what each pair measured.

Usage: two_copies.py PROGRAM [PAIRS]"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PAIRS = 20
# Each pair's set-up brings up two programs at once; started a moment apart,
# twenty of them do not all wait on the machine together.
STAGGER_S = 0.4
# One minute of play and the set-up around it, on a loaded machine.
PAIR_TIMEOUT_S = 170


def main(program, pairs):
    started = time.monotonic()
    folders = [tempfile.mkdtemp(prefix=f"wubrik-e2e-pair{i}-") for i in range(pairs)]
    children = []
    try:
        for index, folder in enumerate(folders):
            children.append(subprocess.Popen(
                [os.path.join(HERE, "run.sh"), "two_copies_pair.py", program, folder,
                 str(index)],
                stdout=subprocess.PIPE, text=True))
            time.sleep(STAGGER_S)
        results = []
        for index, child in enumerate(children):
            try:
                out, _ = child.communicate(timeout=max(1, PAIR_TIMEOUT_S -
                                                       (time.monotonic() - started)))
            except subprocess.TimeoutExpired:
                child.kill()
                out, _ = child.communicate()
            lines = [line for line in out.splitlines() if line.startswith("{")]
            results.append(json.loads(lines[-1]) if lines else
                           {"pair": index, "ok": False,
                            "failure": f"no result (status {child.returncode})"})
    finally:
        for child in children:
            if child.poll() is None:
                child.kill()
        for folder in folders:
            shutil.rmtree(folder, ignore_errors=True)

    print("| pair | ends first | first keys apart | questions apart | game.dat | held |")
    print("|---|---|---|---|---|---|")
    for r in results:
        print(f"| {r['pair']} | {r.get('first', '-')} | {r.get('key_gap_s', '-')} s "
              f"| {r.get('end_gap_s', '-')} s | {r.get('record', '-')!r} "
              f"| {'yes' if r['ok'] else 'NO: ' + r.get('failure', '')} |")
    gaps = [r["end_gap_s"] for r in results if "end_gap_s" in r]
    held = sum(1 for r in results if r["ok"])
    wall = time.monotonic() - started
    if gaps:
        print(f"questions apart: median {sorted(gaps)[len(gaps) // 2]} s, most {max(gaps)} s")
    print(f"two copies: the better record held in {held} of {pairs} pairs, in {wall:.0f} s")
    return held == pairs


if __name__ == "__main__":
    pairs = int(sys.argv[2]) if len(sys.argv) > 2 else PAIRS
    sys.exit(0 if main(sys.argv[1], pairs) else 1)
