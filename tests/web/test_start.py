"""The page as it opens: the name prompt in the browser's language, a
Chinese name through the input method, full screen at that first gesture,
and every element of the form at its place, 15 twips to a CSS pixel."""
import unittest

from browser import Page, wait_until

# Each element's left and top in CSS pixels: its twips from the form's
# description over 15, to the nearest pixel.
PLACES = [
    ("Picture1", 192, 16),
    ("Label6", 544, 16),
    ("Text1", 544, 40),
    ("Label7", 621, 16),
    ("Text2", 621, 39),
    ("Label8", 517, 80),
    ("Text3", 517, 104),
    ("Label9", 592, 80),
    ("Text4", 589, 104),
    ("Label10", 714, 42),
    ("Label11", 714, 91),
    ("Text5", 21, 476),
]
# The text boxes' own sizes, which do not follow their text.
SIZES = [("Text1", 57, 18), ("Text2", 57, 18), ("Text3", 57, 18), ("Text4", 57, 18),
         ("Text5", 470, 18), ("Picture1", 250, 30)]


class NamePrompt(unittest.TestCase):
    def test_chinese_browser_asks_with_chinese_buttons_and_takes_a_name_from_the_input_method(self):
        with Page("zh-CN") as page:
            box = page.open()
            self.assertEqual(box["text"], "输入你的名字：")
            self.assertEqual(box["title"], "Wubrik")
            self.assertEqual(box["buttons"], ["确定", "取消"])
            self.assertFalse(page.js("return !!document.fullscreenElement"))
            page.answer_prompt("张三")
            self.assertEqual(page.text("Text3"), "张三")
            wait_until(lambda: page.js("return !!document.fullscreenElement"), what="full screen")
            self.assertEqual(page.focused(), "Text5")

    def test_other_browsers_get_english_buttons_and_cancel_gives_an_empty_name(self):
        with Page("en-GB") as page:
            self.assertEqual(page.open()["buttons"], ["OK", "Cancel"])
            page.press_button("Cancel")
            page.wait_no_box()
            self.assertEqual(page.text("Text3"), "")
            self.assertEqual(page.text("Text1"), "0")
            self.assertEqual(page.text("Text4"), "")
            self.assertEqual(page.text("Label11"), "0")


class TheForm(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.page = Page("zh-CN")
        cls.page.open()
        cls.page.answer_prompt("Ann")

    @classmethod
    def tearDownClass(cls):
        cls.page.close()

    def test_every_element_is_at_its_place_in_css_pixels(self):
        for name, left, top in PLACES:
            with self.subTest(name):
                state = self.page.state(name)
                self.assertEqual((state["left"], state["top"]), (left, top))
        for name, width, height in SIZES:
            with self.subTest(name):
                state = self.page.state(name)
                self.assertEqual((state["width"], state["height"]), (width, height))

    def test_the_form_fills_the_viewport_with_its_colour_and_skyline(self):
        form = self.page.js("""const form = document.querySelector('.form:not([hidden])');
            const box = form.getBoundingClientRect(), style = getComputedStyle(form);
            return [box.width, box.height, style.backgroundColor, style.backgroundImage,
                    style.backgroundRepeat, document.title];""")
        self.assertEqual(form[0:2], [1280, 1024])
        self.assertEqual(form[2], "rgb(128, 128, 255)")
        self.assertTrue(form[3].endswith('/wubrik/pictures/skyline.png")'), form[3])
        self.assertEqual(form[4], "no-repeat")
        self.assertEqual(form[5], "Wubrikv2.2")
        banner = self.page.js("const b = document.querySelector('[data-name=Picture1]');"
                              "return [b.naturalWidth, b.naturalHeight, b.complete]")
        self.assertEqual(banner, [250, 30, True])

    def test_song_font_list_and_sizes_come_from_the_description(self):
        fonts = self.page.js("""return ['Label1', 'Label6', 'Label11', 'Text5'].map(name => {
            const style = getComputedStyle(document.querySelector(`[data-name=${name}]`));
            return [style.fontFamily.split(',')[0], style.fontSize];});""")
        self.assertEqual(fonts, [["宋体", "48px"], ["宋体", "12px"], ["宋体", "16px"], ["宋体", "12px"]])
        family = self.page.js("return getComputedStyle(document.querySelector('[data-name=Label6]')).fontFamily")
        for face in ("SimSun", "Songti SC", "Noto Serif CJK SC", "AR PL UMing CN"):
            self.assertIn(face, family)

    def test_the_typing_line_is_no_field_an_input_method_composes_in(self):
        editable = self.page.js("""const node = document.activeElement;
            return [node.tagName, node.isContentEditable, node.getAttribute('role')];""")
        self.assertEqual(editable, ["DIV", False, "textbox"])

    def test_each_element_has_its_role_and_text_for_screen_readers(self):
        tree = self.page.cdp("Accessibility.getFullAXTree")["nodes"]

        def named(role):
            return sorted(node.get("name", {}).get("value", "") for node in tree
                          if node.get("role", {}).get("value") == role and not node.get("ignored"))

        self.assertIn("鼠标右键设置", named("image"))
        self.assertEqual(len(named("textbox")), 5)
        texts = [node.get("name", {}).get("value", "") for node in tree
                 if node.get("role", {}).get("value") == "StaticText"]
        for caption in ("最高分", "姓名", "你的姓名", "得分", "Ann"):
            self.assertIn(caption, texts)
        application = named("application")
        self.assertEqual(application, ["Wubrikv2.2"])


if __name__ == "__main__":
    unittest.main()
