#!/usr/bin/env python3
"""The end-to-end tests' own helpers, where a fault would let a test pass
whatever the program does: typing again until the keys arrived."""

import unittest

from waiting import Failure, retype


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
