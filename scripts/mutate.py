#!/usr/bin/env python3
"""Mutation testing of the game, the record file and the form session with its
plain services: does a test notice?

Each mutant is one small fault in one source file of game/, record/ or host/
(the toolkit-free part a build without Qt compiles):
  - a statement removed,
  - a comparison turned (negated, or its boundary moved by one),
  - an integer constant off by one,
  - a branch taken always or never (an if's condition made true or false,
    && and || swapped).
For each, the fast tests (the game on the fake runtime, the record file, the
robustness tests, the session and host's services) are rebuilt and run; a mutant that no test fails on is a
survivor, and the report lists every survivor with its place and change.

It reports, it decides nothing: the exit status is 0 whatever survives, and
only a broken baseline (tests failing before any mutation) is an error.

The mutants are made in private copies of the source tree (build-mutate/wN/
src, one per worker), each with its own incremental Ninja build, so the
working tree is never touched; the copy's file is still put back after each
run of mutants and whenever the script stops, Ctrl-C included. The builds are
Release without debug information, so a mutant whose object file comes out
byte for byte the same as the original's (dead code, code another platform
compiles, a change the compiler proves makes no difference) needs no tests
and is reported apart.
"""

from __future__ import annotations

import argparse
import dataclasses
import json
import os
import queue
import re
import shutil
import signal
import subprocess
import sys
import threading
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
WORK = ROOT / "build-mutate"
FOLDERS = ("game/", "record/", "host/")
TARGETS = ("game_tests", "record_tests", "robustness_tests", "host_tests")
TEST_PROGRAMS = {
    "host_tests": "tests/host/host_tests",
    "game_tests": "tests/game/game_tests",
    "record_tests": "tests/record/record_tests",
    "robustness_tests": "tests/robustness/robustness_tests",
}
# The tests most likely to notice first; record_tests does not link the game.
TESTS_FOR = {
    "game/": ("game_tests", "robustness_tests"),
    "record/": ("record_tests", "game_tests", "robustness_tests"),
    "host/": ("host_tests", "game_tests", "robustness_tests"),
}


@dataclasses.dataclass(frozen=True)
class Mutant:
    file: str  # relative to the repository
    start: int  # character offsets of the replaced text
    end: int
    replacement: str
    kind: str
    line: int

    def apply(self, text: str) -> str:
        return text[: self.start] + self.replacement + text[self.end :]

    def describe(self, text: str) -> str:
        if self.kind == "statement removed":
            return f"{self.kind}: {' '.join(text[self.start : self.end].split())}"
        # The whole line before and after, so the change reads in its place.
        first = text.rfind("\n", 0, self.start) + 1
        last = text.find("\n", self.end)
        last = len(text) if last < 0 else last
        before = text[first:last].strip()
        after = (text[first : self.start] + self.replacement + text[self.end : last]).strip()
        return f"{self.kind}: {before}  ->  {after}"


# --- finding the places to mutate -------------------------------------------


def in_number(text: str, quote_at: int) -> bool:
    """Whether the ' at quote_at separates digits, as in 100'000."""
    k = quote_at
    while k > 0 and (text[k - 1].isalnum() or text[k - 1] in "_'"):
        k -= 1
    return k < quote_at and text[k].isdigit()


def mask(text: str) -> str:
    """The text with comments, string and character literals and preprocessor
    lines blanked out (newlines kept), so that offsets stay the same."""
    out = list(text)
    i, n = 0, len(text)

    def blank(a: int, b: int) -> None:
        for k in range(a, b):
            if out[k] != "\n":
                out[k] = " "

    at_line_start = True
    while i < n:
        c = text[i]
        if at_line_start and c == "#":
            j = i
            while j < n:
                k = text.find("\n", j)
                if k < 0:
                    k = n
                if text[k - 1 : k] == "\\":
                    j = k + 1
                    continue
                j = k
                break
            blank(i, j)
            i = j
            continue
        if c == "\n":
            at_line_start = True
            i += 1
            continue
        if not c.isspace():
            at_line_start = False
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            blank(i, j)
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            blank(i, j)
            i = j
        elif c == '"' or (c == "'" and not in_number(text, i)):
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            # Keep the quotes so the literal still reads as one token.
            blank(i + 1, j)
            i = j + 1
        else:
            i += 1
    return "".join(out)


def matching(code: str, open_at: int) -> int:
    """The offset of the bracket closing the one at open_at."""
    pairs = {"(": ")", "[": "]", "{": "}"}
    stack = []
    for k in range(open_at, len(code)):
        ch = code[k]
        if ch in pairs:
            stack.append(pairs[ch])
        elif ch in ")]}":
            if not stack or stack.pop() != ch:
                return -1
            if not stack:
                return k
    return -1


# What comes before a brace that opens a block of code: a function's or a
# control statement's parenthesis, or else, do, try.
OPENS_CODE = re.compile(r"(\)|\bconst|\boverride|\bnoexcept|\bmutable|\belse|\bdo|\btry)\s*$")
DECLARATION = re.compile(
    r"^\s*(?:(?:const|constexpr|static|inline|unsigned|signed|long|short)\s+)*[\w:]+(?:<[^;{}]*>)?"
    r"(?:\s*[*&]+\s*|\s+)\w+\s*(?:=|\{|\(|;|\[)"
)
NOT_STATEMENTS = re.compile(r"^\s*(return|using|namespace|template|typedef|throw)\b")


def statements(code: str) -> list[tuple[int, int]]:
    """(start, end) of each statement directly inside a block of code: an
    expression statement or a one-line if or loop; not a declaration, nor a
    return, whose removal would not build or would be undefined."""
    found = []
    blocks = []  # "code", "inner" (braces within a statement) or "other"
    depth = 0  # of parentheses and square brackets
    start = None
    for k, ch in enumerate(code):
        if ch in "([":
            depth += 1
        elif ch in ")]":
            depth = max(0, depth - 1)
        elif depth:
            continue
        elif ch == "{":
            opens_code = bool(OPENS_CODE.search(code[max(0, k - 80) : k]))
            if start is not None and not opens_code:
                blocks.append("inner")
                continue
            blocks.append("code" if opens_code else "other")
            start = None
        elif ch == "}":
            if (blocks.pop() if blocks else "other") != "inner":
                start = None
        elif ch == ";":
            if blocks and blocks[-1] == "code" and start is not None:
                found.append((start, k + 1))
            if not blocks or blocks[-1] != "inner":
                start = None
        elif ch == ":" and start is not None and code[k - 1] != ":" and code[k + 1 : k + 2] != ":":
            if re.match(r"(case\b|default\b)", code[start:k]):
                start = None  # a label, not a statement
        elif not ch.isspace() and start is None and blocks and blocks[-1] == "code":
            start = k
    return [
        (a, b)
        for a, b in found
        if not NOT_STATEMENTS.match(code[a:b]) and not DECLARATION.match(code[a:b])
    ]


COMPARISONS = {
    "==": ["!="],
    "!=": ["=="],
    "<": [">=", "<="],
    ">=": ["<", ">"],
    ">": ["<=", ">="],
    "<=": [">", "<"],
}
COMPARISON = re.compile(r"(?<=\s)(==|!=|<=|>=|<|>)(?=\s)")
LOGICAL = re.compile(r"(?<=\s)(&&|\|\|)(?=\s)")
INTEGER = re.compile(r"(?<![\w.'])(0[xX][0-9A-Fa-f']+|\d[\d']*)([uUlL]*)(?![\w.'])")
IF_HEAD = re.compile(r"\b(if|while)\s*\(")


def integer_value(literal: str) -> int:
    digits = literal.replace("'", "")
    if digits.lower().startswith("0x"):
        return int(digits, 16)
    if len(digits) > 1 and digits.startswith("0"):
        return int(digits, 8)
    return int(digits)


def format_like(literal: str, value: int) -> str:
    """value written as literal is: hexadecimal, octal or decimal."""
    if value < 0:
        return str(value)
    if literal.lower().startswith("0x"):
        return f"0x{value:0{len(literal) - 2}X}"
    if len(literal) > 1 and literal.startswith("0"):
        return f"0{value:o}"
    return str(value)


def line_of(text: str, offset: int) -> int:
    return text.count("\n", 0, offset) + 1


def mutants_of(file: str, text: str) -> list[Mutant]:
    code = mask(text)
    found: list[Mutant] = []

    def add(a: int, b: int, replacement: str, kind: str) -> None:
        found.append(Mutant(file, a, b, replacement, kind, line_of(text, a)))

    for a, b in statements(code):
        # Blanks keep every line where it was.
        add(a, b, "".join("\n" if ch == "\n" else " " for ch in text[a:b]), "statement removed")
    for m in COMPARISON.finditer(code):
        for other in COMPARISONS[m.group(1)]:
            kind = "comparison negated" if other == COMPARISONS[m.group(1)][0] else "boundary moved"
            add(m.start(), m.end(), other, kind)
    for m in LOGICAL.finditer(code):
        add(m.start(), m.end(), "||" if m.group(1) == "&&" else "&&", "&& and || swapped")
    for m in INTEGER.finditer(code):
        literal, suffix = m.group(1), m.group(2)
        value = integer_value(literal)
        for delta in (1, -1):
            add(m.start(), m.end(), format_like(literal, value + delta) + suffix,
                f"constant {'+' if delta > 0 else '-'}1")
    for m in IF_HEAD.finditer(code):
        open_at = m.end() - 1
        close_at = matching(code, open_at)
        if close_at < 0 or code[m.start() - 1 : m.start()] == "#":
            continue
        inner = code[open_at + 1 : close_at]
        a, b = open_at + 1, close_at
        # An if with an init-statement or a declaration keeps it.
        if ";" in inner:
            a = open_at + 1 + inner.rindex(";") + 1
            prefix = " "
        elif re.match(r"\s*(const\s+)?(auto|[\w:]+(<[^()]*>)?)\s*[&*]?\s+\w+\s*=[^=]", inner):
            a = b
            prefix = "; "
        else:
            prefix = ""
        choices = [("false", "branch never")]
        if m.group(1) == "if":
            choices.insert(0, ("true", "branch always"))
        for value, kind in choices:
            add(a, b, prefix + value, kind)
    return sorted(found, key=lambda mu: (mu.start, mu.kind))


# --- building and running ---------------------------------------------------


class Interrupted(Exception):
    pass


STOP = threading.Event()
_children: set[subprocess.Popen] = set()
_children_lock = threading.Lock()


def run(cmd, cwd=None, timeout=None) -> tuple[str, str]:
    """Runs cmd in a process group of its own: ('ok'|'failed'|'timeout', output)."""
    if STOP.is_set():
        return "stopped", ""
    proc = subprocess.Popen(cmd, cwd=cwd, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, text=True, errors="replace",
                            start_new_session=True)
    with _children_lock:
        _children.add(proc)
    try:
        out, _ = proc.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        out, _ = proc.communicate()
        return "timeout", out
    finally:
        with _children_lock:
            _children.discard(proc)
    if STOP.is_set():
        return "stopped", out
    return ("ok" if proc.returncode == 0 else "failed"), out


def stop_everything() -> None:
    """Stops the run at once: no new process starts, and every running one ends."""
    STOP.set()
    with _children_lock:
        for proc in _children:
            try:
                os.killpg(proc.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass


def source_files() -> list[str]:
    listed = subprocess.run(["git", "ls-files", "-co", "--exclude-standard"], cwd=ROOT,
                            check=True, capture_output=True, text=True).stdout.split()
    return [f for f in listed if not f.startswith("build")]


def sync_tree(dest: Path) -> None:
    """Copies the working tree into dest, writing only files that differ so
    that the copy's build stays incremental."""
    for rel in source_files():
        src = ROOT / rel
        if not src.is_file():
            continue
        target = dest / rel
        data = src.read_bytes()
        if target.is_file() and target.read_bytes() == data:
            continue
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_bytes(data)
        shutil.copymode(src, target)


class Worker:
    def __init__(self, number: int, jobs: int):
        self.folder = WORK / f"w{number}"
        self.src = self.folder / "src"
        self.build = self.folder / "build"
        self.jobs = jobs
        self.objects: dict[str, Path] = {}
        self.original_objects: dict[str, bytes] = {}
        self.dirty: tuple[Path, str] | None = None  # a mutated file and its original text

    def prepare(self) -> str | None:
        sync_tree(self.src)
        status, out = run(["cmake", "-S", str(self.src), "-B", str(self.build), "-G", "Ninja",
                           "-DCMAKE_BUILD_TYPE=Release", "-DWUBRIK_QT=OFF",
                           "-DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST"])
        if status != "ok":
            return out
        status, out = self.compile()
        if status != "ok":
            return out
        for entry in json.loads((self.build / "compile_commands.json").read_text()):
            file = Path(entry["file"]).resolve()
            try:
                rel = file.relative_to(self.src.resolve()).as_posix()
            except ValueError:
                continue
            output = entry.get("output") or re.search(r"\s-o\s+(\S+)", entry["command"]).group(1)
            # Only what the test programs are built from: a source of another
            # target (the sound module, say) no test here could notice.
            built = Path(entry["directory"]) / output
            if rel.startswith(FOLDERS) and built.is_file():
                self.objects[rel] = built
        self.original_objects = {rel: obj.read_bytes() for rel, obj in self.objects.items()}
        return None

    def compile(self, timeout=None) -> tuple[str, str]:
        return run(["ninja", "-C", str(self.build), f"-j{self.jobs}", *TARGETS], timeout=timeout)

    def restore(self) -> None:
        if self.dirty:
            path, original = self.dirty
            path.write_bytes(original.encode("utf-8"))
            self.dirty = None

    def try_mutant(self, mutant: Mutant, original: str, test_timeout: dict[str, float]) -> str:
        path = self.src / mutant.file
        if not self.dirty:
            self.dirty = (path, original)
        elif self.dirty[0] != path:
            self.restore()
            self.dirty = (path, original)
        path.write_bytes(mutant.apply(original).encode("utf-8"))
        status, _ = self.compile(timeout=300)
        if status == "stopped":
            return status
        if status != "ok":
            return "not built"
        if self.objects[mutant.file].read_bytes() == self.original_objects[mutant.file]:
            return "same code"
        folder = next(f for f in FOLDERS if mutant.file.startswith(f))
        for target in TESTS_FOR[folder]:
            program = self.build / TEST_PROGRAMS[target]
            status, _ = run([str(program), "--gtest_brief=1"], cwd=self.build,
                            timeout=test_timeout[target])
            if status == "failed":
                return "killed"
            if status == "timeout":
                return "timed out"
        return "survived"


def baseline(worker: Worker) -> dict[str, float]:
    """How long each test program takes on the unmutated sources."""
    took = {}
    for target in TARGETS:
        started = time.monotonic()
        status, out = run([str(worker.build / TEST_PROGRAMS[target]), "--gtest_brief=1"],
                          cwd=worker.build, timeout=600)
        if status != "ok":
            sys.exit(f"mutate: the tests fail before any mutation ({target}):\n{out[-3000:]}")
        took[target] = time.monotonic() - started
    return took


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("files", nargs="*",
                        help="only these sources (default: every .cpp of game/, record/ and host/ "
                             "that this build compiles)")
    parser.add_argument("-j", "--workers", type=int, default=4,
                        help="mutants tried at once, each in its own copy (default 4)")
    parser.add_argument("--list", action="store_true", help="list the mutants and stop")
    args = parser.parse_args()

    WORK.mkdir(exist_ok=True)
    # Listing needs only one build, to know which sources it compiles.
    count = 1 if args.list else max(1, args.workers)
    workers = [Worker(n + 1, jobs=2) for n in range(count)]
    print(f"mutate: preparing {len(workers)} copies in {WORK.relative_to(ROOT)}/", flush=True)
    errors: list[str] = []
    def prepare(worker: Worker) -> None:
        try:
            errors.append(worker.prepare() or "")
        except Exception as error:  # told below, not lost on its thread
            errors.append(f"{type(error).__name__}: {error}")

    _, interrupted = run_each(prepare, workers)
    if interrupted:
        print("\nmutate: stopped before any mutant", flush=True)
        return 130
    if any(errors):
        sys.exit("mutate: the unmutated sources do not build:\n" + next(e for e in errors if e))
    if not workers[0].objects:
        sys.exit("mutate: the build compiled none of " + ", ".join(FOLDERS))

    compiled = sorted(workers[0].objects)
    files = [f for f in compiled if f.endswith(".cpp")]
    if args.files:
        wanted = {Path(f).as_posix() for f in args.files}
        files = [f for f in files if f in wanted]
    originals = {f: (ROOT / f).read_bytes().decode("utf-8") for f in files}
    mutants = [m for f in files for m in mutants_of(f, originals[f])]
    if args.list:
        for m in mutants:
            print(f"{m.file}:{m.line}: {m.describe(originals[m.file])}")
        print(f"mutate: {len(mutants)} mutants")
        return 0

    # A mutant that makes a test hang is noticed, as a time-out: ten times
    # what the program takes unmutated, and never less than ten seconds.
    took = baseline(workers[0])
    test_timeout = {target: max(10.0, 10 * seconds) for target, seconds in took.items()}
    print(f"mutate: {len(mutants)} mutants in {len(files)} files; time-outs per test program: "
          + ", ".join(f"{t} {s:.0f} s" for t, s in test_timeout.items()), flush=True)

    # Mutants of one file go to one worker in runs, so a copy's file is only
    # put back when the worker moves to another file.
    runs: queue.Queue[list[Mutant]] = queue.Queue()
    by_file: dict[str, list[Mutant]] = {}
    for m in mutants:
        by_file.setdefault(m.file, []).append(m)
    for group in by_file.values():
        for i in range(0, len(group), 8):
            runs.put(group[i : i + 8])

    results: list[tuple[Mutant, str]] = []
    lock = threading.Lock()
    started = time.monotonic()

    def work(worker: Worker) -> None:
        try:
            while not STOP.is_set():
                try:
                    batch = runs.get_nowait()
                except queue.Empty:
                    return
                for m in batch:
                    outcome = worker.try_mutant(m, originals[m.file], test_timeout)
                    if STOP.is_set():
                        return
                    with lock:
                        results.append((m, outcome))
                        mark = "" if outcome in ("killed", "timed out") else f"  [{outcome}]"
                        print(f"  {len(results):4d}/{len(mutants)}  {m.file}:{m.line}  "
                              f"{m.describe(originals[m.file])}{mark}", flush=True)
                worker.restore()
        finally:
            worker.restore()

    threads, interrupted = run_each(work, workers)
    if interrupted:
        print("\nmutate: stopping; putting the copies' files back", flush=True)
        for t in threads:
            t.join(timeout=30)
        for w in workers:
            w.restore()
        return 130

    report(results, originals, time.monotonic() - started)
    return 0


def run_each(task, workers):
    """Runs task(worker) for every worker on a thread of its own until all are
    done, or until Ctrl-C, which stops every build and test under way.
    Returns the threads and whether it was interrupted."""
    threads = [threading.Thread(target=task, args=(w,), daemon=True) for w in workers]
    try:
        for t in threads:
            t.start()
        # Joined with a time-out, so Ctrl-C reaches this thread.
        while any(t.is_alive() for t in threads):
            for t in threads:
                t.join(timeout=0.2)
    except KeyboardInterrupt:
        stop_everything()
        return threads, True
    return threads, False


def report(results, originals, seconds: float) -> None:
    counts: dict[str, int] = {}
    for _, outcome in results:
        counts[outcome] = counts.get(outcome, 0) + 1
    print()
    print(f"mutate: {len(results)} mutants in {seconds / 60:.1f} min: " + ", ".join(
        f"{counts.get(k, 0)} {k}" for k in ("killed", "timed out", "survived", "same code",
                                            "not built")))
    survivors = sorted((m for m, outcome in results if outcome == "survived"),
                       key=lambda m: (m.file, m.start, m.kind))
    if survivors:
        print("\nNo test noticed these changes:")
        for m in survivors:
            print(f"  {m.file}:{m.line}: {m.describe(originals[m.file])}")
    else:
        print("\nEvery change that compiled to different code was noticed by a test.")


if __name__ == "__main__":
    sys.exit(main())
