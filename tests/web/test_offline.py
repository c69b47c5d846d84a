"""The page as an app: its manifest names the game and its icons, and after
the first visit its service worker has every file, so the game starts again
with no network at all."""
import json
import unittest
import urllib.request

from browser import Page, wait_until


class Installable(unittest.TestCase):
    def test_manifest_names_the_game_and_its_icons(self):
        with Page("zh-CN") as page:
            page.open()
            manifest = json.loads(urllib.request.urlopen(page.server.url + "manifest.webmanifest").read())
            self.assertEqual(manifest["name"], "Wubrik")
            self.assertEqual(manifest["start_url"], "./")
            self.assertEqual(manifest["display"], "fullscreen")
            sizes = {icon["sizes"] for icon in manifest["icons"]}
            self.assertTrue({"16x16", "32x32", "256x256"} <= sizes, sizes)
            for icon in manifest["icons"]:
                side = int(icon["sizes"].split("x")[0])
                loaded = page.driver.execute_async_script("""
                    const done = arguments[arguments.length - 1], picture = new Image();
                    picture.onload = () => done([picture.naturalWidth, picture.naturalHeight]);
                    picture.onerror = () => done(null);
                    picture.src = arguments[0];""", icon["src"])
                self.assertEqual(loaded, [side, side], icon["src"])

    def test_after_the_first_visit_the_game_starts_with_no_network(self):
        with Page("zh-CN") as page:
            page.open()
            wait_until(lambda: page.js("return !!(navigator.serviceWorker && navigator.serviceWorker.controller)")
                       or page.js("return navigator.serviceWorker.ready.then(() => true)"),
                       what="the service worker")
            page.driver.execute_async_script("""
                const done = arguments[arguments.length - 1];
                navigator.serviceWorker.ready.then(() => done(true));""")
            page.cdp("Network.enable")
            page.cdp("Network.emulateNetworkConditions",
                     {"offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
            page.server.close()
            self.assertEqual(page.reload()["text"], "输入你的名字：")
            page.answer_prompt("Ann")
            page.keys("a")
            wait_until(lambda: page.text("Text4") == "10", what="a hit offline")
            self.assertEqual(page.sounds_started(), 1)


if __name__ == "__main__":
    unittest.main()
