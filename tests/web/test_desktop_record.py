"""The record between the page and the desktop program's own record code (the
Linux build's record_exchange, tests/win): a game.dat it wrote, uploaded,
shows in the page at the next start; a record played in the page and
downloaded reads back there as the same score and name, in exactly the bytes
it writes itself."""
import os
import subprocess
import tempfile
import time
import unittest

from selenium.webdriver.common.keys import Keys

from browser import Page, wait_until
from test_timed import one_minute_game

TOOL = os.environ.get("WUBRIK_RECORD_EXCHANGE", "")
# The record record_exchange writes, and the name played in the page: Chinese
# in two bytes each, the euro sign in one (0x80), and the quote and comma the
# line is built from.
EXCHANGE_SCORE = "32767"
NAME = '张三 "Ann", €5'


class DesktopRecord(unittest.TestCase):
    def setUp(self):
        self.assertTrue(os.access(TOOL, os.X_OK), f"no record_exchange at {TOOL!r}")

    def test_a_record_the_desktop_wrote_shows_at_the_next_start(self):
        with tempfile.TemporaryDirectory() as folder, Page("zh-CN") as page:
            written = os.path.join(folder, "game.dat")
            subprocess.run([TOOL, "write", written], check=True)
            with open(written, "rb") as file:
                desktop = file.read()
            page.open()
            self.assertIn("已上传", page.upload_record(desktop))
            self.assertEqual(page.stored_record(), desktop)
            page.reload()
            page.answer_prompt("")
            self.assertEqual([page.text("Text1"), page.text("Text2")], [EXCHANGE_SCORE, NAME])

    def test_a_record_played_in_the_page_reads_back_on_the_desktop_byte_for_byte(self):
        with tempfile.TemporaryDirectory() as folder, Page("en-US") as page:
            one_minute_game(page, NAME)
            time.sleep(1.1)  # past the question's deaf first second
            page.keys(Keys.ESCAPE)
            wait_until(page.ended, what="the end")
            downloaded = os.path.join(folder, "game.dat")
            with open(downloaded, "wb") as file:
                file.write(page.download_record())
            read = subprocess.run([TOOL, "expect", downloaded, "10", NAME],
                                  capture_output=True, text=True)
            self.assertEqual(read.returncode, 0, read.stderr)


if __name__ == "__main__":
    unittest.main()
