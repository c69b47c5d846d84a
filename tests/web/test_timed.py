"""A one-minute game to its end on the page: the record in the browser's
storage before the question, the question deaf to keys for its first second,
Yes starting over with the new record shown, No and Esc ending, the record
still there after a reload, byte for byte as the desktop writes it, and a
record that cannot be saved told why in the page's language."""
import os
import time
import unittest

from selenium.webdriver.common.keys import Keys

from browser import Page, wait_until

SURFACE = (400, 300)
QUESTION = "时间到,是否继续?"
NOT_SAVED = "最高分未能保存："
# What the desktop game writes for 10 points held by 张三: code page 936, CR LF.
RECORD_10_ZHANG_SAN = b'10,"\xd5\xc5\xc8\xfd"\r\n'
RECORD_250_ANN = b'250,"Ann"\r\n'


def start_one_minute_game(page, name):
    """Opens the page, sets a limit of 1 minute and scores one hit."""
    page.open()
    page.answer_prompt(name)
    page.right_click_at(*SURFACE)
    wait_until(page.menu, what="the menu")
    page.keys(Keys.ARROW_DOWN, Keys.ARROW_DOWN, Keys.ENTER)
    page.wait_for_box()
    page.answer_prompt("1")
    assert page.text("Label11") == "60", page.text("Label11")
    page.keys("a")
    wait_until(lambda: page.text("Text4") == "10", what="score 10")


def box_saying(page, text):
    """The box whose text begins with text, once it shows, within the minute."""
    def shown():
        box = page.box()
        return box if box and box["text"].startswith(text) else None
    return wait_until(shown, timeout=75, interval=0.01, what=f"a box saying {text}")


def one_minute_game(page, name):
    """Sets a limit of 1 minute, scores one hit, and waits for the question."""
    start_one_minute_game(page, name)
    started = time.monotonic()
    box = box_saying(page, QUESTION)
    return box, time.monotonic() - started


class TimedGame(unittest.TestCase):
    def test_the_record_is_stored_before_the_question_and_yes_starts_again(self):
        with Page("zh-CN") as page:
            box, waited = one_minute_game(page, "张三")
            self.assertEqual(box["buttons"], ["是", "否"])
            self.assertEqual(box["title"], "打字")
            self.assertAlmostEqual(waited, 60, delta=2.5)
            self.assertEqual(page.stored_record(), RECORD_10_ZHANG_SAN)
            countdown = page.state("Label11")
            self.assertEqual((countdown["text"], countdown["enabled"]), ("1", False))
            # Keys for the game, typed as the question comes up, do not answer it.
            page.keys(Keys.ENTER, "n", Keys.ESCAPE)
            time.sleep(0.3)
            self.assertEqual(page.box()["text"], QUESTION)
            time.sleep(1.0)
            page.keys(Keys.ENTER)  # Yes is the default
            self.assertEqual(page.wait_for_box()["text"], "输入你的名字：")
            page.answer_prompt("李四")
            self.assertEqual([page.text(n) for n in ("Text1", "Text2", "Text3", "Label11")],
                             ["10", "张三", "李四", "-1"])
            self.assertTrue(page.state("Label11")["enabled"])
            self.assertEqual(page.focused(), "Text5")
            page.reload()
            page.answer_prompt("")
            self.assertEqual([page.text("Text1"), page.text("Text2")], ["10", "张三"])

    def test_no_ends_the_game_and_keeps_the_record(self):
        with Page("en-US") as page:
            box, _ = one_minute_game(page, "张三")
            self.assertEqual(box["buttons"], ["Yes", "No"])
            time.sleep(1.1)
            page.keys(Keys.ESCAPE)  # Esc is No
            wait_until(page.ended, what="the end")
            self.assertEqual(page.stored_record(), RECORD_10_ZHANG_SAN)
            # The record's download is what a desktop copy of the game reads.
            page.js("document.getElementById('download').click()")
            saved = os.path.join(page.downloads, "game.dat")
            wait_until(lambda: os.path.exists(saved), what="the download")
            with open(saved, "rb") as file:
                self.assertEqual(file.read(), RECORD_10_ZHANG_SAN)

    def test_a_click_answers_the_question_at_once(self):
        with Page("zh-CN") as page:
            one_minute_game(page, "Ann")
            page.press_button("否")
            wait_until(page.ended, timeout=2, what="the end")


class TwoTabs(unittest.TestCase):
    def test_a_record_another_tab_stored_meanwhile_is_not_replaced_by_a_worse_one(self):
        with Page("zh-CN") as page:
            page.open()
            first_tab = page.driver.current_window_handle
            page.driver.switch_to.new_window("tab")
            start_one_minute_game(page, "张三")  # shows no record, so 10 would beat it
            second_tab = page.driver.current_window_handle
            page.driver.switch_to.window(first_tab)
            page.upload_record(RECORD_250_ANN)
            page.driver.switch_to.window(second_tab)
            box_saying(page, QUESTION)
            self.assertEqual(page.text("Text1"), "0")
            self.assertEqual(page.stored_record(), RECORD_250_ANN)


class FailedSave(unittest.TestCase):
    """A record the browser's storage will not take: the warning says why in
    the page's language, the system's words included, and the question
    follows with nothing stored."""

    def the_warning(self, language):
        with Page(language) as page:
            start_one_minute_game(page, "Ann")
            # The record's folder made read-only behind the game's back.
            page.js("Module.FS.chmod('/record', 0o555)")
            box = box_saying(page, NOT_SAVED)
            time.sleep(1.1)  # a box that comes up at a tick is deaf to keys at first
            page.keys(Keys.ENTER)
            self.assertEqual(box_saying(page, QUESTION)["title"], "打字")
            self.assertIsNone(page.stored_record())
            return box

    def test_in_chinese_under_a_chinese_browser(self):
        box = self.the_warning("zh-CN")
        self.assertEqual((box["title"], box["buttons"]), ("打字", ["确定"]))
        self.assertEqual(box["text"], NOT_SAVED + "无法打开 /record/game.dat.lock：没有访问权限")

    def test_in_english_under_another(self):
        box = self.the_warning("en-GB")
        self.assertEqual((box["title"], box["buttons"]), ("打字", ["OK"]))
        self.assertEqual(box["text"], NOT_SAVED + "cannot open /record/game.dat.lock: Permission denied")


if __name__ == "__main__":
    unittest.main()
