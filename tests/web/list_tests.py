"""Prints the id of each browser test, one a line, for ctest to run apart."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))


def ids(suite):
    for test in suite:
        if isinstance(test, unittest.TestSuite):
            yield from ids(test)
        else:
            yield test.id()


loader = unittest.TestLoader()
for module in sys.argv[1:]:
    for test_id in ids(loader.loadTestsFromName(module)):
        print(test_id)
