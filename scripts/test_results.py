#!/usr/bin/env python3
"""The test steps' results as JUnit XML: written for checks that are not ctest
tests, and counted for scripts/test.sh's summary.

  test_results.py add FILE SUITE NAME passed|failed|skipped [MESSAGE]
      adds one test case to FILE (made when missing), as ctest writes them;
  test_results.py count FOLDER
      counts every *.xml in FOLDER: the first line is "PASSED FAILED SKIPPED",
      each line after it names a test that failed or was skipped, and why.

How a test case counts follows ctest's own verdicts. A <failure> or <error>
is a failure. A test ctest did not run is a failure, as ctest counts it (a
missing program, a failed fixture), unless it skipped itself: its skip return
code, or its skip expression (GoogleTest's "[  SKIPPED ]"). A disabled test is
skipped. A file that holds no test case, or cannot be read, counts as one
failure: a run that found no test proves nothing.
"""

from __future__ import annotations

import os
import sys
import tempfile
import xml.etree.ElementTree as ElementTree
from pathlib import Path

STATUSES = ("passed", "failed", "skipped")
CTEST_SKIP_REASONS = ("SKIP_REGULAR_EXPRESSION_MATCHED", "SKIP_RETURN_CODE")


def add(path: Path, suite: str, name: str, status: str, message: str) -> None:
    if status not in STATUSES:
        raise ValueError(f"a test's status is one of {', '.join(STATUSES)}, not {status!r}")
    if path.exists():
        root = ElementTree.parse(path).getroot()
    else:
        root = ElementTree.Element("testsuite", name=suite)
    case = ElementTree.SubElement(root, "testcase", name=name, classname=suite)
    if status == "failed":
        ElementTree.SubElement(case, "failure", message=message)
    elif status == "skipped":
        ElementTree.SubElement(case, "skipped", message=message)
    cases = root.findall("testcase")
    root.set("tests", str(len(cases)))
    root.set("failures", str(sum(c.find("failure") is not None for c in cases)))
    root.set("skipped", str(sum(c.find("skipped") is not None for c in cases)))
    # Whole or not at all: a reader never finds half a file.
    with tempfile.NamedTemporaryFile("wb", dir=path.parent, prefix=path.name, delete=False) as out:
        ElementTree.ElementTree(root).write(out, encoding="utf-8", xml_declaration=True)
    os.replace(out.name, path)


def skip_reason(case: ElementTree.Element) -> str:
    """GoogleTest's own words for a skip, from the output ctest kept."""
    lines = (case.findtext("system-out") or "").splitlines()
    for here, line in enumerate(lines[:-1]):
        if line.endswith(": Skipped") and lines[here + 1].strip():
            return lines[here + 1].strip()
    return ""


def verdict(case: ElementTree.Element) -> tuple[str, str]:
    """The case's status and, for one that did not pass, why."""
    for tag in ("failure", "error"):
        found = case.find(tag)
        if found is not None:
            return "failed", found.get("message", "")
    if case.get("status") == "disabled":
        return "skipped", "disabled"
    skipped = case.find("skipped")
    if skipped is None:
        return "passed", ""
    message = skipped.get("message", "")
    if case.get("status") == "notrun" and not message.startswith(CTEST_SKIP_REASONS):
        return "failed", f"not run: {message}"
    return "skipped", skip_reason(case) or message


def count(folder: Path) -> tuple[dict[str, int], list[str]]:
    totals = dict.fromkeys(STATUSES, 0)
    notes = []
    for path in sorted(folder.glob("*.xml")):
        try:
            cases = ElementTree.parse(path).getroot().iter("testcase")
        except (ElementTree.ParseError, OSError) as error:
            totals["failed"] += 1
            notes.append(f"failed: {path.name} cannot be read ({error})")
            continue
        found = 0
        for case in cases:
            found += 1
            status, why = verdict(case)
            totals[status] += 1
            if status != "passed":
                name = case.get("name", "?")
                notes.append(f"{status}: {name}" + (f" ({why})" if why else ""))
        if found == 0:
            totals["failed"] += 1
            notes.append(f"failed: {path.name} holds no test (a run that found none)")
    return totals, notes


def main(arguments: list[str]) -> int:
    if len(arguments) in (5, 6) and arguments[0] == "add":
        _, file, suite, name, status, *message = arguments
        try:
            add(Path(file), suite, name, status, message[0] if message else "")
        except (ValueError, ElementTree.ParseError, OSError) as error:
            print(f"test_results.py: cannot add {name!r} to {file}: {error}", file=sys.stderr)
            return 1
        return 0
    if len(arguments) == 2 and arguments[0] == "count":
        totals, notes = count(Path(arguments[1]))
        print(" ".join(str(totals[status]) for status in STATUSES))
        for note in notes:
            print(note)
        return 0
    print(__doc__.split("\n\n")[1], file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
