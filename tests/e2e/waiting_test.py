#!/usr/bin/env python3
"""The end-to-end tests' own helpers, where a fault would let a test pass
whatever the program does: which countdown readings count as a time limit
just set, and typing again until the keys arrived."""

import time
import unittest

from waiting import Failure, retype, shows_time_limit


class TimeLimitShown(unittest.TestCase):
    def test_readings_of_a_limit_of_60(self):
        # reading, seconds since the answer was sent (None: no key yet,
        # the countdown stands still), whether it shows the limit
        cases = [
            ("60", None, True),
            ("59", None, False),
            ("61", None, False),
            ("600", None, False),
            ("", None, False),
            (None, None, False),
            ("-1", None, False),
            ("60", 0.2, True),
            ("59", 0.2, True),   # a tick may come right after the limit is set
            ("58", 0.2, False),
            ("58", 1.5, True),
            ("57", 1.5, False),
            ("57", 2.9, True),
            ("56", 2.9, False),
            ("61", 2.9, False),
        ]
        for reading, since, shown in cases:
            answered_at = None if since is None else time.monotonic() - since
            with self.subTest(reading=reading, since=since):
                self.assertIs(shows_time_limit(reading, 60, answered_at), shown)


class Retyping(unittest.TestCase):
    def test_types_again_until_the_text_arrives(self):
        line = []
        typed = []

        def type_once():
            typed.append("Ann")
            line[:] = ["nn"] if len(typed) == 1 else ["Ann"]  # the first key lost once
        arrived = retype("'Ann' in the box", type_once, lambda: line == ["Ann"], lambda: line,
                         timeout=0.2)
        self.assertTrue(arrived)
        self.assertEqual(typed, ["Ann", "Ann"])

    def test_a_try_that_fails_on_its_way_counts_as_one(self):
        tries = []

        def type_once():
            tries.append(1)
            if len(tries) < 3:
                raise Failure("the candidate window did not come")
        self.assertEqual(retype("a word", type_once, lambda: "张", lambda: "", timeout=0.2), "张")
        self.assertEqual(len(tries), 3)

    def test_gives_up_after_its_tries_saying_what_arrived(self):
        tries = []
        with self.assertRaises(Failure) as raised:
            retype("'Ann' in the box", lambda: tries.append(1), lambda: False, lambda: "nn",
                   tries=3, timeout=0.1)
        self.assertEqual(len(tries), 3)
        self.assertIn("'Ann' in the box", str(raised.exception))
        self.assertIn("'nn' arrived", str(raised.exception))


if __name__ == "__main__":
    unittest.main()
