#!/usr/bin/env python3
"""scripts/test_results.py counts each test as ctest itself judges it.

The ctest cases come from a real ctest run on a small project, so what is
checked is ctest's own JUnit output, not our idea of it.
"""

import subprocess
import sys
import tempfile
import textwrap
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
SCRIPT = ROOT / "scripts" / "test_results.py"

# Every verdict ctest gives, one test each.
CTEST_PROJECT = textwrap.dedent(r"""
    cmake_minimum_required(VERSION 3.25)
    project(verdicts NONE)
    enable_testing()
    add_test(NAME passes COMMAND true)
    add_test(NAME fails COMMAND false)
    add_test(NAME gtest_skips COMMAND printf
             "[ RUN      ] Record.InChinese\nrecord_test.cpp:12: Skipped\nno zh_CN.UTF-8 locale here\n\n[  SKIPPED ] Record.InChinese\n")
    set_tests_properties(gtest_skips PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
    add_test(NAME returns_skip_code COMMAND sh -c "exit 77")
    set_tests_properties(returns_skip_code PROPERTIES SKIP_RETURN_CODE 77)
    add_test(NAME disabled COMMAND true)
    set_tests_properties(disabled PROPERTIES DISABLED TRUE)
    add_test(NAME has_no_program COMMAND /nonexistent/wubrik_test)
    add_test(NAME needs_a_failed_fixture COMMAND true)
    add_test(NAME fixture_setup COMMAND false)
    set_tests_properties(fixture_setup PROPERTIES FIXTURES_SETUP server)
    set_tests_properties(needs_a_failed_fixture PROPERTIES FIXTURES_REQUIRED server)
""")


def run(*arguments):
    return subprocess.run([sys.executable, str(SCRIPT), *arguments], capture_output=True,
                          text=True)


def count(folder):
    done = run("count", str(folder))
    assert done.returncode == 0, done.stderr
    first, *notes = done.stdout.splitlines()
    passed, failed, skipped = map(int, first.split())
    return (passed, failed, skipped), notes


def ctest_junit(folder, project):
    source, build = folder / "source", folder / "build"
    source.mkdir()
    (source / "CMakeLists.txt").write_text(project)
    subprocess.run(["cmake", "-S", source, "-B", build], check=True, capture_output=True)
    junit = folder / "results" / "ctest.xml"
    junit.parent.mkdir()
    subprocess.run(["ctest", "--test-dir", build, "--output-junit", junit],
                   capture_output=True)
    return junit.parent


class CtestVerdicts(unittest.TestCase):
    def setUp(self):
        self.folder = Path(tempfile.mkdtemp(prefix="wubrik-results-test."))
        self.addCleanup(subprocess.run, ["rm", "-rf", self.folder])

    def test_each_ctest_verdict_counts_as_ctest_counts_it(self):
        totals, notes = count(ctest_junit(self.folder, CTEST_PROJECT))
        # Passed: passes. Failed: fails, fixture_setup, and the two ctest did
        # not run for want of a program or a fixture. Skipped: the rest.
        self.assertEqual(totals, (1, 4, 3), notes)
        self.assertIn("skipped: gtest_skips (no zh_CN.UTF-8 locale here)", notes)
        self.assertIn("skipped: returns_skip_code (SKIP_RETURN_CODE=77)", notes)
        self.assertIn("skipped: disabled (disabled)", notes)
        failed = sorted(note.split(" ")[1] for note in notes if note.startswith("failed:"))
        self.assertEqual(failed, ["fails", "fixture_setup", "has_no_program",
                                  "needs_a_failed_fixture"])

    def test_a_run_that_found_no_test_is_a_failure(self):
        project = "cmake_minimum_required(VERSION 3.25)\nproject(none NONE)\nenable_testing()\n"
        totals, notes = count(ctest_junit(self.folder, project))
        self.assertEqual(totals, (0, 1, 0))
        self.assertEqual(notes, ["failed: ctest.xml holds no test (a run that found none)"])


class OwnChecks(unittest.TestCase):
    def setUp(self):
        self.folder = Path(tempfile.mkdtemp(prefix="wubrik-results-test."))
        self.addCleanup(subprocess.run, ["rm", "-rf", self.folder])

    def test_added_cases_are_counted_with_their_reasons(self):
        file = self.folder / "package.xml"
        cases = [
            ("lintian finds no error", "passed", ""),
            ('the record holds 30,"张三" & <CR LF>', "failed", "got 0 bytes"),
            ("the package test runs as root", "skipped", "not root"),
            ("icons at every size", "passed", ""),
        ]
        for name, status, message in cases:
            added = run("add", str(file), "package", name, status, *([message] if message else []))
            self.assertEqual(added.returncode, 0, added.stderr)
        totals, notes = count(self.folder)
        self.assertEqual(totals, (2, 1, 1))
        self.assertEqual(notes, ['failed: the record holds 30,"张三" & <CR LF> (got 0 bytes)',
                                 "skipped: the package test runs as root (not root)"])

    def test_bad_input_is_refused_and_the_file_kept(self):
        file = self.folder / "fuzz.xml"
        self.assertEqual(run("add", str(file), "fuzz", "record_line", "passed").returncode, 0)
        before = file.read_bytes()
        refused = run("add", str(file), "fuzz", "codepage936", "ok")
        self.assertEqual(refused.returncode, 1)
        self.assertIn("'ok'", refused.stderr)
        self.assertEqual(file.read_bytes(), before)
        self.assertEqual(run("count").returncode, 2)

    def test_an_unreadable_file_is_a_failure_that_names_it(self):
        (self.folder / "ctest.xml").write_text("")  # ctest never got to write it
        (self.folder / "torn.xml").write_text("<testsuite><testcase name='a'>")
        totals, notes = count(self.folder)
        self.assertEqual(totals, (0, 2, 0))
        self.assertTrue(notes[0].startswith("failed: ctest.xml cannot be read"), notes)
        self.assertTrue(notes[1].startswith("failed: torn.xml cannot be read"), notes)


if __name__ == "__main__":
    unittest.main()
