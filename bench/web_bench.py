"""The browser's figures, in headless Chromium on this machine: what the first
visit transfers, navigation to the name prompt shown, key to the next frame
painted, key to the sound started, and the CPU of the browser's processes
while paused and while falling. Prints one markdown table, with beside each
figure what headless Chromium itself costs for the same changes on a bare
page (bench/web_floor.html), and the desktop program's figure where it has
one (the table in docs/performance.md, measured by scripts/bench.sh).

Key to the next frame painted is the Event Timing entry of every keydown, as
Chromium's trace writes it (bench/devtools_trace.py): unrounded, and for
every key, where a PerformanceObserver is told only of keys of 16 ms or more,
rounded to 8 ms. The mouse rests on the page, as a player's does; the CPU is
measured once the page has settled after the last key.

Usage: web_bench.py BUILD_FOLDER [--quick]"""
import collections
import gzip
import os
import re
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "../tests/web"))
import browser  # noqa: E402
from browser import Page, Server, wait_until  # noqa: E402
from devtools_trace import Trace, key_timings  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402

GOAL_FIRST_VISIT = 500 * 1024
FRAME_MS = 1000 / 60
# Over the form's own surface, where nothing covers it (the skyline's sky).
MOUSE = (400, 300)
# Long enough after the last key for the page to go quiet: the sound device
# sleeps 5 s after the last key or sound.
SETTLE_S = 6
KEY_GAP_S = 0.12


def quantile(values, q):
    values = sorted(values)
    at = q * (len(values) - 1)
    low = int(at)
    high = min(low + 1, len(values) - 1)
    return values[low] + (values[high] - values[low]) * (at - low)


# ---- what a visit transfers, and how soon the prompt shows ----
def first_visit(server):
    """Each file the first visit fetches, with its size raw and compressed."""
    with Page("zh-CN", server=server) as page:
        page.open()
        page.driver.execute_async_script(
            "const done = arguments[arguments.length - 1]; navigator.serviceWorker.ready.then(() => "
            "setTimeout(() => done(true), 500));")
        urls = page.js("return [location.href].concat(performance.getEntriesByType('resource')"
                       ".map(e => e.name))")
    folder = os.path.abspath(browser.BUILD)
    # The service worker stores every file of the page at the first visit,
    # through fetches the page's own timing does not list.
    page_folder = os.path.join(folder, "wubrik")
    paths = {url.split("/wubrik/", 1)[1].split("?")[0] or "index.html" for url in urls}
    for root, _, names in os.walk(page_folder):
        paths.update(os.path.relpath(os.path.join(root, name), page_folder) for name in names)
    paths.discard("game.dat")
    sizes = {}
    for path in sorted(paths):
        with open(os.path.join(folder, "wubrik", path), "rb") as file:
            data = file.read()
        sizes[path] = (len(data), len(gzip.compress(data, 9)))
    return sizes


def prompt_times(server, runs):
    times = []
    for _ in range(runs):
        with Page("zh-CN", server=server) as page:
            page.open()
            times.append(page.js("return performance.getEntriesByName('wubrik-box-shown')[0].startTime"))
    return times


# ---- key to the next frame ----
def rest_mouse(page):
    page.cdp("Input.dispatchMouseEvent", {"type": "mouseMoved", "x": MOUSE[0], "y": MOUSE[1]})


def traced_keys(page, keys):
    """Presses each key that keys() yields, KEY_GAP_S apart, nothing polled
    in between; the keydowns' Event Timing entries."""
    with Trace(page.driver, ["devtools.timeline"]) as trace:
        for key in keys():
            page.keys(key)
            time.sleep(KEY_GAP_S)
    return key_timings(trace.events)


def frames(timings):
    """The figures of a run of keys: the whole, and where its time went."""
    whole = [t["duration"] for t in timings]
    waiting = [t["processingStart"] - t["timeStamp"] for t in timings]
    handling = [t["processingEnd"] - t["processingStart"] for t in timings]
    painting = [t["timeStamp"] + t["duration"] - t["processingEnd"] for t in timings]
    return {"n": len(whole), "median": quantile(whole, 0.5), "p90": quantile(whole, 0.9),
            "p99": quantile(whole, 0.99), "waiting": quantile(waiting, 0.5),
            "handling": quantile(handling, 0.5), "handling_p99": quantile(handling, 0.99),
            "painting": quantile(painting, 0.5)}


def frames_text(f):
    return (f"median {f['median']:.1f} ms, p90 {f['p90']:.1f}, p99 {f['p99']:.1f} ({f['n']} keys; "
            f"medians: to the handler {f['waiting']:.2f}, in it {f['handling']:.2f} "
            f"(p99 {f['handling_p99']:.2f}), to the frame shown {f['painting']:.2f})")


# ---- CPU ----
def browser_processes(profile):
    """pid: (kind, user and system CPU seconds) of every process of the
    browser that uses profile; kind is Chromium's --type (and utility
    sub-type), "browser" for the browser itself."""
    tick = os.sysconf("SC_CLK_TCK")
    found = {}
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as file:
                command = file.read()
            if profile.encode() not in command and not _child_of_profile(pid, profile):
                continue
            with open(f"/proc/{pid}/stat") as file:
                fields = file.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        kind = re.search(rb"--type=([a-z-]+)", command)
        kind = kind.group(1).decode() if kind else "browser"
        service = re.search(rb"--utility-sub-type=([a-z]+)", command)
        if service:
            kind += "/" + service.group(1).decode()
        found[pid] = (kind, (int(fields[11]) + int(fields[12])) / tick)
    return found


def _child_of_profile(pid, profile):
    # Chromium's helpers (renderer, GPU, audio) carry the profile's folder
    # only through their parent; follow them up to the browser.
    try:
        for _ in range(4):
            with open(f"/proc/{pid}/stat") as file:
                pid = file.read().rsplit(")", 1)[1].split()[1]
            with open(f"/proc/{pid}/cmdline", "rb") as file:
                if profile.encode() in file.read():
                    return True
    except OSError:
        pass
    return False


def cpu_share(page, seconds):
    """% of a core over seconds, in all and by kind of process."""
    before = browser_processes(page.profile)
    start = time.monotonic()
    time.sleep(seconds)
    after = browser_processes(page.profile)
    elapsed = time.monotonic() - start
    kinds = collections.Counter()
    for pid, (kind, used) in after.items():
        kinds[kind] += 100 * (used - before.get(pid, (kind, 0))[1]) / elapsed
    return sum(kinds.values()), kinds


def cpu_text(share):
    total, kinds = share
    parts = ", ".join(f"{kind} {value:.2f}" for kind, value in kinds.most_common() if value >= 0.05)
    return f"{total:.2f}% of a core ({parts})"


# ---- the game's page ----
def the_game(server, quick):
    hits = 10 if quick else 100
    window = 5 if quick else 15
    found = {}
    with Page("zh-CN", server=server) as page:
        page.open()
        page.answer_prompt("Ann")
        rest_mouse(page)
        page.js("window.benchKeyAt = 0; addEventListener('keydown', e => { benchKeyAt = e.timeStamp; }, true);")
        page.keys("a")
        time.sleep(0.5)
        sound = []

        def hits_and_misses():
            for _ in range(hits):
                yield page.state("Label1")["text"]
                sound.append(page.js("return wubrikPage.sound.stats.lastStartedAt - benchKeyAt"))
                yield "1"  # a miss

        found["falling keys"] = frames(traced_keys(page, hits_and_misses))
        found["sound"] = sound
        found["latency"] = page.js(
            "const c = wubrikPage.sound.context; return [c.baseLatency || 0, c.outputLatency || 0]")
        page.keys(Keys.ENTER)
        time.sleep(0.5)
        found["paused keys"] = frames(traced_keys(page, lambda: ("1" for _ in range(hits))))
        time.sleep(SETTLE_S)
        found["paused cpu"] = cpu_share(page, window)
        # The first hit once the page has been quiet a while.
        started = page.js("return wubrikPage.sound.stats.started")
        page.keys(page.state("Label1")["text"])
        wait_until(lambda: page.js("return wubrikPage.sound.stats.started") > started, what="the sound")
        found["sound after quiet"] = page.js("return wubrikPage.sound.stats.lastStartedAt - benchKeyAt")
        # Level3: the speed submenu opens on Level1; two steps down.
        page.right_click_at(*MOUSE)
        wait_until(page.menu, what="the menu")
        page.keys(Keys.ARROW_UP, Keys.ARROW_UP, Keys.ARROW_RIGHT)
        wait_until(lambda: len(page.menu()) == 2, what="the speed submenu")
        page.keys(Keys.ARROW_DOWN, Keys.ARROW_DOWN, Keys.ENTER)
        wait_until(lambda: page.menu() == [], what="the menu to close")
        page.keys(page.state("Label1")["text"])
        time.sleep(SETTLE_S)
        found["falling cpu"] = cpu_share(page, window)
    return found


# ---- the bare page ----
def the_floor(quick):
    keys = 10 if quick else 100
    window = 5 if quick else 15
    server = Server(HERE)
    address = f"http://127.0.0.1:{server.httpd.server_address[1]}/web_floor.html?shows="
    found = {}
    try:
        #            shows                keys   CPU
        for shows, with_keys, with_cpu in (("paused", True, True), ("falling&every=100", True, False),
                                           ("idle", False, True), ("clock", False, True),
                                           ("falling", False, True)):
            with Page("zh-CN", server=server) as page:
                page.driver.get(address + shows)
                rest_mouse(page)
                time.sleep(1)

                def letters_and_misses():
                    # As the game's run reads the letter before each hit.
                    for _ in range(keys):
                        yield page.js("return document.getElementById('letter').textContent")
                        yield "1"

                if with_keys:
                    found[f"{shows} keys"] = frames(traced_keys(page, letters_and_misses))
                if with_cpu:
                    time.sleep(SETTLE_S)
                    found[f"{shows} cpu"] = cpu_share(page, window)
    finally:
        server.close()
    return found


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    browser.BUILD = sys.argv[1]
    quick = "--quick" in sys.argv
    server = Server(os.path.abspath(browser.BUILD))
    rows = []

    sizes = first_visit(server)
    raw = sum(size for size, _ in sizes.values())
    packed = sum(packed for _, packed in sizes.values())
    biggest = ", ".join(f"{name} {packed / 1024:.0f}" for name, (_, packed) in
                        sorted(sizes.items(), key=lambda item: -item[1][1])[:4])
    rows.append(("bytes the first visit transfers, gzip -9", f"{packed / 1024:.0f} KB "
                 f"({raw / 1024:.0f} KB raw, {len(sizes)} files; largest, KB: {biggest})", "", "",
                 "≤ 500 KB", "yes" if packed <= GOAL_FIRST_VISIT else "no"))

    times = prompt_times(server, 3 if quick else 7)
    rows.append(("navigation to the name prompt shown", f"median {statistics.median(times):.0f} ms, "
                 f"max {max(times):.0f} ms ({len(times)} fresh profiles)", "", "exec to prompt 57.4 ms",
                 "", ""))

    game = the_game(server, quick)
    server.close()
    floor = the_floor(quick)

    def key_row(what, ours, bare):
        met = lambda f: "yes" if f["p99"] <= FRAME_MS else "no"  # noqa: E731
        rows.append((what, frames_text(ours), frames_text(bare), "key to screen p99 0.79 ms",
                     f"p99 ≤ {FRAME_MS:.1f} ms", f"{met(ours)} (bare page: {met(bare)})"))

    key_row("key to next frame painted, falling at Level2 (hits and misses; bare: a letter moved "
            "every 100 ms)", game["falling keys"], floor["falling&every=100 keys"])
    key_row("key to next frame painted, paused (misses; bare: two labels once a second)",
            game["paused keys"], floor["paused keys"])
    sound, latency = game["sound"], game["latency"]
    rows.append(("key to sound started (the source's start, the device running)",
                 f"median {quantile(sound, 0.5):.2f} ms, p99 {quantile(sound, 0.99):.2f} ms "
                 f"({len(sound)} hits); then the device: base latency {latency[0] * 1000:.1f} ms, "
                 f"output {latency[1] * 1000:.1f} ms", "", "key to first loud sample 1.9 ms", "", ""))
    rows.append((f"key to sound started, first hit after {SETTLE_S} s without a key",
                 f"{game['sound after quiet']:.2f} ms", "", "", "", ""))
    rows.append(("CPU of the browser's processes, paused (bare: a label once a second; "
                 "two, apart, as the paused game; nothing)", cpu_text(game["paused cpu"]),
                 f"{cpu_text(floor['clock cpu'])}; {cpu_text(floor['paused cpu'])}; "
                 f"{cpu_text(floor['idle cpu'])}", "0.142%", "", ""))
    rows.append(("CPU of the browser's processes, falling at Level3 (bare: a 36-point letter moved "
                 "160 twips every 50 ms, and the clock)", cpu_text(game["falling cpu"]),
                 cpu_text(floor["falling cpu"]), "1.167%", "", ""))

    print("| what | browser: the game's page (headless Chromium) | browser: a bare page | desktop "
          "| goal | met |")
    print("|---|---|---|---|---|---|")
    for row in rows:
        print("| " + " | ".join(row) + " |")


if __name__ == "__main__":
    main()
