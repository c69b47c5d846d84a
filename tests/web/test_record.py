"""The record between the page and a desktop copy of the game: a desktop's
game.dat uploaded becomes the record byte for byte and shows at the next
start, a file that is no record is refused and changes nothing, and the
download gives the same bytes back."""
import os
import unittest

from browser import Page, wait_until

# As the desktop game writes them: 250 points held by 张三, and 30 by Ann.
DESKTOP_RECORD = b'250,"\xd5\xc5\xc8\xfd"\r\n'
OTHER_RECORD = b'30,"Ann"\r\n'


class Exchange(unittest.TestCase):
    def test_upload_then_reload_shows_it_and_download_gives_it_back(self):
        with Page("zh-CN") as page:
            page.open()
            self.assertIn("已上传", page.upload_record(DESKTOP_RECORD))
            self.assertEqual(page.stored_record(), DESKTOP_RECORD)
            page.reload()
            page.answer_prompt("")
            self.assertEqual([page.text("Text1"), page.text("Text2")], ["250", "张三"])
            self.assertEqual(page.download_record(), DESKTOP_RECORD)

    def test_a_file_that_is_no_record_is_refused_and_the_record_stays(self):
        with Page("en-US") as page:
            page.open()
            page.upload_record(OTHER_RECORD)
            page.js("document.getElementById('notice').hidden = true")
            notice = page.upload_record(b"\x89PNG\r\n\x1a\n not a record")
            self.assertIn("not a record", notice)
            self.assertEqual(page.stored_record(), OTHER_RECORD)

    def test_download_before_any_record_says_there_is_none(self):
        with Page("en-US") as page:
            page.open()
            page.js("document.getElementById('download').click()")
            notice = wait_until(lambda: page.js(
                "const n = document.getElementById('notice'); return n.hidden ? null : n.textContent"),
                what="the notice")
            self.assertIn("no record", notice)
            self.assertEqual(os.listdir(page.downloads), [])


if __name__ == "__main__":
    unittest.main()
