"""The game's page in headless Chromium, for the browser tests.

Each Page serves the build's folder over HTTP on 127.0.0.1 (the game from
its sub-path /wubrik/), starts Chromium through chromedriver with a profile
of its own, and gives the test the page's state as the player would see it:
elements by their names, boxes and the menu, the sound started, the record's
bytes in the browser's storage.
"""
import functools
import http.server
import os
import shutil
import socketserver
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

BUILD = os.environ.get("WUBRIK_WEB_BUILD", os.path.join(os.path.dirname(__file__), "../../build-web"))
CHROMIUM = os.environ.get("WUBRIK_CHROMIUM", "/usr/bin/chromium")
CHROMEDRIVER = os.environ.get("WUBRIK_CHROMEDRIVER", "/usr/bin/chromedriver")
SCREEN = (1280, 1024)


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".webmanifest": "application/manifest+json",
                      ".js": "text/javascript"}

    def log_message(self, *args):
        pass


class Server:
    """The build folder over HTTP, on a port nobody else holds."""

    def __init__(self, folder):
        handler = functools.partial(QuietHandler, directory=folder)
        self.httpd = socketserver.ThreadingTCPServer(("127.0.0.1", 0), handler)
        self.httpd.daemon_threads = True
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()
        self.url = f"http://127.0.0.1:{self.httpd.server_address[1]}/wubrik/"

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def wait_until(condition, timeout=10.0, interval=0.02, what="a condition"):
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out after {timeout} s waiting for {what}")
        time.sleep(interval)


class Page:
    """One browser with the game's page open; language is navigator.language."""

    def __init__(self, language="zh-CN", profile=None, server=None):
        self.own_server = server is None
        self.server = server or Server(os.path.abspath(BUILD))
        self.own_profile = profile is None
        self.profile = profile or tempfile.mkdtemp(prefix="wubrik-chromium-")
        self.downloads = os.path.join(self.profile, "downloads")
        os.makedirs(self.downloads, exist_ok=True)
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        arguments = ["--headless=new", f"--window-size={SCREEN[0]},{SCREEN[1]}",
                     f"--user-data-dir={self.profile}", f"--lang={language}",
                     "--autoplay-policy=no-user-gesture-required", "--mute-audio",
                     "--no-first-run", "--disable-background-timer-throttling"]
        if os.geteuid() == 0:
            arguments.append("--no-sandbox")
        for argument in arguments:
            options.add_argument(argument)
        options.add_experimental_option("prefs", {"intl.accept_languages": language})
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        self.driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
        self.cdp("Emulation.setDeviceMetricsOverride",
                 {"width": SCREEN[0], "height": SCREEN[1], "deviceScaleFactor": 1, "mobile": False,
                  "screenWidth": SCREEN[0], "screenHeight": SCREEN[1]})
        self.cdp("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": self.downloads})

    def close(self):
        try:
            self.driver.quit()
        finally:
            if self.own_server:
                self.server.close()
            if self.own_profile:
                shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    # ---- the browser ----
    def cdp(self, command, parameters=None):
        return self.driver.execute_cdp_cmd(command, parameters or {})

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def open(self):
        self.driver.get(self.server.url)
        return self.wait_for_box()

    def reload(self):
        self.driver.refresh()
        return self.wait_for_box()

    def console(self):
        return self.driver.get_log("browser")

    # ---- what the player sees ----
    def element(self, name):
        return self.driver.find_element(By.CSS_SELECTOR, f".form:not([hidden]) [data-name='{name}']")

    def state(self, name):
        """text, visible, enabled and place in CSS pixels of a form element."""
        return self.js("""
            const node = document.querySelector(`.form:not([hidden]) [data-name='${arguments[0]}']`);
            if (!node) return null;
            const form = node.parentElement.getBoundingClientRect();
            const box = node.getBoundingClientRect();
            return {text: node.tagName === 'IMG' ? '' : node.textContent, visible: !node.hidden,
                    enabled: !node.classList.contains('disabled'),
                    left: box.left - form.left, top: box.top - form.top,
                    width: box.width, height: box.height,
                    styleLeft: parseFloat(node.style.left), styleTop: parseFloat(node.style.top),
                    colour: getComputedStyle(node).color};""", name)

    def text(self, name):
        return self.state(name)["text"]

    def focused(self):
        return self.js("return document.activeElement && document.activeElement.dataset.name || null")

    def box(self):
        """The open box: its role, title, text and buttons, or None."""
        return self.js("""
            const boxes = document.querySelectorAll('.veil .box');
            if (!boxes.length) return null;
            const box = boxes[boxes.length - 1];
            const title = box.querySelector('.box-title').firstChild.textContent;
            const text = box.querySelector('.box-text');
            return {role: box.getAttribute('role'), title,
                    text: text ? text.textContent : '',
                    buttons: Array.from(box.querySelectorAll('.box-buttons button')).map(b => b.textContent),
                    entry: !!box.querySelector('.entry')};""")

    def wait_for_box(self, timeout=15.0):
        return wait_until(self.box, timeout, what="a box")

    def wait_no_box(self, timeout=5.0):
        wait_until(lambda: self.box() is None, timeout, what="the box to close")

    def press_button(self, label):
        buttons = self.driver.find_elements(By.CSS_SELECTOR, ".veil .box .box-buttons button")
        [button] = [b for b in buttons if b.text == label]
        button.click()

    def answer_prompt(self, text):
        entry = self.driver.find_element(By.CSS_SELECTOR, ".veil .box .entry")
        if text:
            # Through the input method's path, as a Chinese input method commits.
            self.cdp("Input.insertText", {"text": text})
        ActionChains(self.driver).send_keys(Keys.ENTER).perform()
        self.wait_no_box()

    def keys(self, *keys):
        ActionChains(self.driver).send_keys(*keys).perform()

    def right_click_at(self, x, y):
        self.cdp("Input.dispatchMouseEvent", {"type": "mouseMoved", "x": x, "y": y})
        for kind in ("mousePressed", "mouseReleased"):
            self.cdp("Input.dispatchMouseEvent",
                     {"type": kind, "x": x, "y": y, "button": "right", "buttons": 2, "clickCount": 1})

    def menu(self):
        """The captions of each open menu, outermost first."""
        return self.js("""return Array.from(document.querySelectorAll('.menu')).map(
            m => Array.from(m.querySelectorAll('li')).map(li => li.textContent));""")

    def upload_record(self, data):
        """Uploads data as a record file through the page's own chooser; the notice it gives."""
        with tempfile.NamedTemporaryFile(suffix=".dat", delete=False) as file:
            file.write(data)
        try:
            chooser = self.driver.find_element(By.ID, "upload-file")
            self.js("arguments[0].hidden = false", chooser)
            chooser.send_keys(file.name)
            return wait_until(lambda: self.js(
                "const n = document.getElementById('notice'); return n.hidden ? null : n.textContent"),
                what="the upload's notice")
        finally:
            os.unlink(file.name)

    def download_record(self):
        """The bytes of the record the page's download button saves."""
        self.js("document.getElementById('download').click()")
        saved = os.path.join(self.downloads, "game.dat")
        wait_until(lambda: os.path.exists(saved) and os.path.getsize(saved), what="the download")
        with open(saved, "rb") as file:
            return file.read()

    def sounds_started(self):
        return self.js("return wubrikPage.sound.stats.started")

    def ended(self):
        return self.js("return !document.getElementById('ended').hidden")

    def stored_record(self):
        """game.dat's bytes as the browser stores them (IndexedDB), or None."""
        stored = self.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            const request = indexedDB.open('/record');
            request.onerror = () => done(null);
            request.onsuccess = () => {
              const db = request.result;
              if (!db.objectStoreNames.contains('FILE_DATA')) { done(null); return; }
              const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get('/record/game.dat');
              get.onsuccess = () => done(get.result && get.result.contents
                  ? Array.from(get.result.contents, (byte) => byte & 255) : null);
              get.onerror = () => done(null);
            };""")
        return None if stored is None else bytes(stored)
