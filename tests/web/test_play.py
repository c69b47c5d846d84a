"""Playing on the page: a hit, the fall and its pause, a miss, the sound
device asleep while the player is quiet, the menu and each of its commands
by keyboard, the keyboard back in the game after each box, and the two
immediate ends."""
import time
import unittest

from selenium.webdriver.common.keys import Keys

from browser import Page, wait_until

# The form's own surface, where nothing covers it (the skyline's sky).
SURFACE = (400, 300)
BANNER = (300, 30)


def started(language="zh-CN"):
    page = Page(language)
    page.open()
    page.answer_prompt("Ann")
    return page


def moves_over(page, seconds):
    """Each time Label1 moves within seconds: the page's clock in ms and its
    top in CSS pixels, as the page itself sees it change: polling from here,
    one round trip to the browser at a time, could miss a place on a busy
    machine."""
    page.js("""
        const node = document.querySelector(".form:not([hidden]) [data-name='Label1']");
        window.seenMoves = [[performance.now(), parseFloat(node.style.top)]];
        window.topWatch = new MutationObserver(() => {
            const top = parseFloat(node.style.top);
            if (window.seenMoves.at(-1)[1] !== top) window.seenMoves.push([performance.now(), top]);
        });
        window.topWatch.observe(node, {attributes: true, attributeFilter: ["style"]});""")
    time.sleep(seconds)
    return page.js("window.topWatch.disconnect(); return window.seenMoves;")


def tops_over(page, seconds):
    return [top for _, top in moves_over(page, seconds)]


class Typing(unittest.TestCase):
    def test_a_hit_scores_ten_plays_the_shot_and_brings_a_hidden_letter_at_the_top(self):
        with started() as page:
            self.assertFalse(page.state("Label1")["visible"])
            page.keys("a")
            wait_until(lambda: page.text("Text4") == "10", what="score 10")
            self.assertEqual(page.sounds_started(), 1)
            letter = page.state("Label1")
            self.assertRegex(letter["text"], "^[a-z]$")
            self.assertEqual(page.js("return wubrikPage.sound.stats.lastUrl"), "fire.wav")
            # The next fall tick shows it 160 twips down.
            wait_until(lambda: page.state("Label1")["visible"], what="the letter shown")
            self.assertIn(page.text("Text5"), ("a",))
            page.keys(letter["text"])
            wait_until(lambda: page.text("Text4") == "20", what="score 20")
            self.assertEqual(page.sounds_started(), 2)

    def test_the_sound_device_sleeps_while_the_player_is_quiet_and_a_hit_wakes_it(self):
        # Awake, the device keeps the browser's audio service busy all along.
        with started() as page:
            state = lambda: page.js("return wubrikPage.sound.context.state")  # noqa: E731
            self.assertEqual(state(), "running")
            wait_until(lambda: state() == "suspended", timeout=8, what="the device asleep")
            page.keys("a")
            wait_until(lambda: page.text("Text4") == "10", what="score 10")
            wait_until(lambda: state() == "running", what="the device awake")
            self.assertEqual(page.sounds_started(), 1)
            self.assertGreater(page.js("return wubrikPage.sound.stats.lastStartedAt"), 0)

    def test_a_miss_only_lands_in_the_typing_line(self):
        with started() as page:
            page.keys("zq")
            wait_until(lambda: page.text("Text5") == "zq", what="the typing line")
            self.assertEqual(page.text("Text4"), "")
            self.assertEqual(page.sounds_started(), 0)
            self.assertEqual(page.state("Label1")["text"], "a")

    def test_the_letter_falls_160_twips_a_tick_and_enter_pauses_it(self):
        with started() as page:
            page.keys("a")
            wait_until(lambda: page.state("Label1")["visible"], what="the fall")
            tops = tops_over(page, 1.0)
            steps = [b - a for a, b in zip(tops, tops[1:])]
            # 160 twips is 10.67 pixels: each place is rounded on its own.
            self.assertTrue(all(step in (10, 11) for step in steps), tops)
            self.assertGreaterEqual(len(steps), 7)  # 100 ms a tick
            page.keys(Keys.ENTER)
            time.sleep(0.15)
            paused = page.state("Label1")["styleTop"]
            time.sleep(0.5)
            self.assertEqual(page.state("Label1")["styleTop"], paused)

    def test_esc_ends_the_game_at_once_and_the_page_offers_a_new_one(self):
        with started() as page:
            page.keys("a", Keys.ESCAPE)
            wait_until(page.ended, what="the end")
            self.assertEqual(page.js("return document.querySelectorAll('.form').length"), 0)
            self.assertIsNone(page.stored_record())
            page.js("document.getElementById('again').click()")
            self.assertEqual(page.wait_for_box()["text"], "输入你的名字：")


class Menu(unittest.TestCase):
    def open_menu(self, page):
        page.right_click_at(*SURFACE)
        wait_until(page.menu, what="the menu")
        self.assertEqual(page.menu(), [["使用说明", "时间设定", "速度", "退出"]])

    def test_right_button_on_an_element_does_nothing(self):
        with started() as page:
            page.right_click_at(*BANNER)
            time.sleep(0.3)
            self.assertEqual(page.menu(), [])

    def test_instructions_then_the_keyboard_is_back_in_the_typing_line(self):
        with started() as page:
            self.open_menu(page)
            page.keys(Keys.ARROW_DOWN, Keys.ENTER)
            box = page.wait_for_box()
            self.assertEqual(box["title"], "关于")
            self.assertEqual(box["text"], " Telvisk ver 1.0\n\n  a 键--开始\n\n  回车--暂停\n\n  esc --退出\n")
            self.assertEqual(box["buttons"], ["确定"])
            page.keys(Keys.ENTER)
            page.wait_no_box()
            self.assertEqual(page.focused(), "Text5")
            page.keys("x")
            wait_until(lambda: page.text("Text5") == "x", what="the key in the game")

    def test_time_limit_shows_its_seconds_and_cancel_shows_it_again(self):
        with started() as page:
            self.open_menu(page)
            page.keys(Keys.ARROW_DOWN, Keys.ARROW_DOWN, Keys.ENTER)
            self.assertEqual(page.wait_for_box()["text"], "输入练习时间(分钟):")
            page.answer_prompt("2")
            self.assertEqual(page.text("Label11"), "120")
            self.open_menu(page)
            page.keys(Keys.ARROW_DOWN, Keys.ARROW_DOWN, Keys.ENTER)
            page.wait_for_box()
            page.keys(Keys.ESCAPE)
            page.wait_no_box()
            self.assertEqual(page.text("Label11"), "120")
            self.assertFalse(page.ended())
            self.assertEqual(page.focused(), "Text5")

    def test_level3_from_the_submenu_makes_the_next_key_fall_at_50_ms(self):
        with started() as page:
            self.open_menu(page)
            page.keys(Keys.ARROW_UP, Keys.ARROW_UP, Keys.ARROW_RIGHT)
            wait_until(lambda: len(page.menu()) == 2, what="the speed submenu")
            self.assertEqual(page.menu()[1], ["Level1", "Level2", "Level3"])
            page.keys(Keys.ARROW_DOWN, Keys.ARROW_DOWN, Keys.ENTER)
            wait_until(lambda: page.menu() == [], what="the menu to close")
            page.keys("a")
            wait_until(lambda: page.state("Label1")["visible"], what="the fall")
            moves = moves_over(page, 1.0)
            # A tick the page was too busy for is dropped, not made up, so the
            # usual gap between two moves tells the speed: 50 ms, or 100.
            gaps = sorted(b[0] - a[0] for a, b in zip(moves[1:], moves[2:]))
            self.assertGreaterEqual(len(gaps), 5, moves)
            self.assertLess(gaps[len(gaps) // 2], 75, gaps)

    def test_quit_ends_at_once_and_saves_nothing(self):
        with started() as page:
            self.open_menu(page)
            page.keys(Keys.ARROW_UP, Keys.ENTER)
            wait_until(page.ended, what="the end")
            self.assertIsNone(page.stored_record())

    def test_esc_closes_the_menu_and_the_game_goes_on(self):
        with started() as page:
            self.open_menu(page)
            page.keys(Keys.ESCAPE)
            wait_until(lambda: page.menu() == [], what="the menu to close")
            self.assertFalse(page.ended())
            page.keys("y")
            wait_until(lambda: page.text("Text5") == "y", what="the key in the game")


if __name__ == "__main__":
    unittest.main()
