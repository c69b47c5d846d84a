"""The browser's figures, in headless Chromium on this machine: what the first
visit transfers, navigation to the name prompt shown, key to the next frame
painted (Event Timing), key to the sound started, and the CPU of the
browser's processes while paused and while falling. Prints one markdown
table, with the desktop program's figure beside each where it has one (the
README's table, measured by scripts/bench.sh).

Usage: web_bench.py BUILD_FOLDER [--quick]"""
import gzip
import os
import statistics
import sys
import time
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../tests/web"))
import browser  # noqa: E402
from browser import Page, Server, wait_until  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402

GOAL_FIRST_VISIT = 500 * 1024
FRAME_MS = 1000 / 60


def quantile(values, q):
    values = sorted(values)
    at = q * (len(values) - 1)
    low = int(at)
    high = min(low + 1, len(values) - 1)
    return values[low] + (values[high] - values[low]) * (at - low)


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


def playing(page, quick):
    """Key to next paint (Event Timing) for hits and misses, and key to sound."""
    page.js("""window.benchEvents = []; window.benchKeyAt = 0;
        new PerformanceObserver(list => list.getEntries().forEach(e => {
            if (e.name === 'keydown') benchEvents.push(e.duration);
        })).observe({type: 'event', durationThreshold: 16, buffered: false});
        new PerformanceObserver(list => list.getEntries().forEach(e => {
            if (e.name === 'keydown') benchEvents.push(e.duration);
        })).observe({type: 'event', buffered: false});
        addEventListener('keydown', e => { benchKeyAt = e.timeStamp; }, true);""")
    sound_delays = []
    count = 10 if quick else 40
    for i in range(count):
        letter = page.state("Label1")["text"]
        before = page.sounds_started()
        page.keys(letter)
        wait_until(lambda: page.sounds_started() > before, what="the sound")
        sound_delays.append(page.js("return wubrikPage.sound.stats.lastStartedAt - benchKeyAt"))
        page.keys("1")  # a miss
        time.sleep(0.12)
    time.sleep(0.5)
    durations = page.js("return benchEvents")
    latency = page.js("const c = wubrikPage.sound.context; return [c.baseLatency || 0, c.outputLatency || 0]")
    return durations, sound_delays, latency


def browser_cpu_seconds(profile):
    """User and system CPU of every process of the browser that uses profile."""
    total = 0.0
    tick = os.sysconf("SC_CLK_TCK")
    pids = [p for p in os.listdir("/proc") if p.isdigit()]
    for pid in pids:
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as file:
                command = file.read()
            if profile.encode() not in command and not _child_of_profile(pid, profile):
                continue
            with open(f"/proc/{pid}/stat") as file:
                fields = file.read().rsplit(")", 1)[1].split()
            total += (int(fields[11]) + int(fields[12])) / tick
        except OSError:
            continue
    return total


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
    start_cpu = browser_cpu_seconds(page.profile)
    start = time.monotonic()
    time.sleep(seconds)
    return 100 * (browser_cpu_seconds(page.profile) - start_cpu) / (time.monotonic() - start)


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
                 f"({raw / 1024:.0f} KB raw, {len(sizes)} files; largest, KB: {biggest})", "",
                 "≤ 500 KB", packed <= GOAL_FIRST_VISIT))

    times = prompt_times(server, 3 if quick else 7)
    rows.append(("navigation to the name prompt shown", f"median {statistics.median(times):.0f} ms, "
                 f"max {max(times):.0f} ms ({len(times)} fresh profiles)", "exec to prompt 57.4 ms", "", None))

    with Page("zh-CN", server=server) as page:
        page.open()
        page.answer_prompt("Ann")
        durations, sound, latency = playing(page, quick)
        if durations:
            rows.append(("key to next frame painted (Event Timing, hits and misses)",
                         f"median {quantile(durations, 0.5):.0f} ms, p99 {quantile(durations, 0.99):.0f} ms "
                         f"({len(durations)} keys; Event Timing rounds to 8 ms)",
                         "key to screen p99 0.79 ms", f"p99 ≤ {FRAME_MS:.1f} ms", quantile(durations, 0.99) <= FRAME_MS))
        rows.append(("key to sound started (AudioBufferSourceNode.start)",
                     f"median {quantile(sound, 0.5):.2f} ms, p99 {quantile(sound, 0.99):.2f} ms; "
                     f"then the device: base latency {latency[0] * 1000:.1f} ms, output {latency[1] * 1000:.1f} ms",
                     "key to first loud sample 1.9 ms", "", None))
        page.keys(Keys.ENTER)
        time.sleep(1)
        paused = cpu_share(page, 5 if quick else 15)
        page.right_click_at(400, 300)
        wait_until(page.menu, what="the menu")
        page.keys(Keys.ARROW_UP, Keys.ARROW_UP, Keys.ARROW_RIGHT, Keys.ARROW_DOWN, Keys.ARROW_DOWN,
                  Keys.ARROW_DOWN, Keys.ENTER)
        time.sleep(0.3)
        page.keys(page.state("Label1")["text"])
        time.sleep(1)
        falling = cpu_share(page, 5 if quick else 15)
        rows.append(("CPU of the browser's processes, paused", f"{paused:.2f}% of a core", "0.142%", "", None))
        rows.append(("CPU of the browser's processes, falling at Level3", f"{falling:.2f}% of a core",
                     "1.167%", "", None))
    server.close()

    print("| what | browser (headless Chromium) | desktop | goal | met |")
    print("|---|---|---|---|---|")
    for what, result, desktop, goal, met in rows:
        print(f"| {what} | {result} | {desktop} | {goal} | {'' if met is None else 'yes' if met else 'no'} |")


if __name__ == "__main__":
    main()
