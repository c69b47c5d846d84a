"""Runs every benchmark and prints one markdown table of what they measured,
beside the goal for each figure on this kind of machine.

Usage: run_bench.py BUILD_FOLDER [--quick] [--only STEP,STEP...]
Steps: core_cost, startup, playing, tuxtype, allocations, key_to_screen,
key_to_sound, timers.

Expects scripts/bench.sh's surroundings: DISPLAY naming an X server of its own
(no other windows on it), PULSE_SERVER a sound server whose null sink is named
by WUBRIK_BENCH_SINK, and WUBRIK_BENCH_XSERVER_PID the X server's process.
What cannot run (no display, no sound server, the Qt runtime not built) shows
as such in the table instead of a number."""

import datetime
import json
import os
import platform
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def quantile(values, q):
    if not values:
        return float("nan")
    values = sorted(values)
    at = q * (len(values) - 1)
    low = int(at)
    high = min(low + 1, len(values) - 1)
    return values[low] + (values[high] - values[low]) * (at - low)


def fmt(value, digits=1):
    if value is None or value != value:
        return "n/a"
    return f"{value:.{digits}f}"


def json_lines(text):
    found = []
    for line in text.splitlines():
        line = line.strip()
        if line.startswith("{"):
            found.append(json.loads(line))
    return found


class Bench:
    def __init__(self, build, quick):
        self.build = build
        self.quick = quick
        self.rows = []
        self.notes = []
        self.probe = os.path.join(build, "bench", "wubrik_qt_probe")
        self.xwatch = os.path.join(build, "bench", "wubrik_xwatch")
        self.core = os.path.join(build, "bench", "wubrik_core_bench")
        self.program = os.path.join(build, "wubrik", "wubrik")
        self.floor = os.path.join(build, "bench", "wubrik_qt_floor")
        self.display = bool(os.environ.get("DISPLAY"))
        self.sound = bool(os.environ.get("PULSE_SERVER")) and bool(os.environ.get("WUBRIK_BENCH_SINK"))

    # --- the table ---------------------------------------------------------

    def row(self, part, what, result, goal="", met=None):
        mark = "" if met is None else ("yes" if met else "**no**")
        self.rows.append((part, what, result, goal, mark))

    def missing(self, part, what, why, goal=""):
        self.row(part, what, f"not measured: {why}", goal)

    def table(self):
        order = {"": 0, "1": 1, "2": 2, "3": 3, "4": 4, "5": 5, "6": 6, "?": 7}
        rows = sorted(self.rows, key=lambda r: order.get(r[0], 8))  # stable: in order within a part
        lines = ["| | what | result | goal | met |", "|---|---|---|---|---|"]
        for row in rows:
            cells = [str(cell).replace("|", "\\|").replace("\n", " ") for cell in row]
            lines.append("| " + " | ".join(cells) + " |")
        return "\n".join(lines)

    # --- running -----------------------------------------------------------

    def run(self, args, env=None, timeout=600):
        result = subprocess.run(args, capture_output=True, text=True, timeout=timeout,
                                env=dict(os.environ, **(env or {})))
        if result.returncode != 0:
            raise RuntimeError(f"{os.path.basename(args[0])} {' '.join(args[1:2])} failed "
                               f"({result.returncode}): {result.stderr.strip()[-400:]}")
        return result.stdout

    def offscreen_env(self):
        env = dict(os.environ)
        env.pop("QT_QPA_PLATFORM", None)  # the probe picks offscreen on a 1280 x 1024 screen
        return env

    def start_probe(self, *args):
        return subprocess.Popen([self.probe, *map(str, args)], stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True, env=self.offscreen_env())

    def finish_probe(self, process):
        out, err = process.communicate(timeout=600)
        if process.returncode != 0:
            raise RuntimeError(f"wubrik_qt_probe failed ({process.returncode}): {err.strip()[-400:]}")
        return json_lines(out)[-1]

    def program_copy(self):
        """The program in a folder of its own, so no record of an earlier game is read."""
        folder = tempfile.mkdtemp(prefix="wubrik-bench-")
        shutil.copy2(self.program, folder)
        for name in ("fire.wav", "wubrik-sound.so"):  # the sound and the module that plays it
            shutil.copy2(os.path.join(os.path.dirname(self.program), name), folder)
        return folder, os.path.join(folder, "wubrik")

    # --- the machine -------------------------------------------------------

    def machine(self):
        model = "unknown"
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
        qt = subprocess.run(["dpkg-query", "-W", "-f=${Version}", "qt6-base-dev"],
                            capture_output=True, text=True).stdout or "?"
        now = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC")
        self.row("", "date", now)
        self.row("", "machine", f"{os.cpu_count()} cores, {model}, Linux {platform.release()}, Qt {qt}")
        self.row("", "run", "quick (shorter windows, fewer runs)" if self.quick else "full")

    # --- 1. the game's own cost ---------------------------------------------

    def core_cost(self):
        if not os.path.exists(self.core):
            self.missing("1", "core cost", "wubrik_core_bench not built")
            return
        out = self.run([self.core, "--benchmark_format=json",
                        f"--benchmark_min_time={0.05 if self.quick else 0.3}"])
        results = {b["name"]: b for b in json.loads(out)["benchmarks"]}
        names = [
            ("keyHit", "key handler, hit (fake runtime)"),
            ("keyMiss", "key handler, miss"),
            ("fallTick", "fall tick handler"),
            ("clockTick", "clock tick handler"),
            ("countdownTick", "countdown tick handler"),
            ("parseRecord", "parse record line `250,\"Ann\"`"),
            ("parseChineseRecord", "parse record line, Chinese name"),
            ("formatRecord", "format record line `250,\"Ann\"`"),
            ("formatChineseRecord", "format record line, Chinese name"),
        ]
        for key, what in names:
            b = results.get(key)
            if not b:
                continue
            ns = b["real_time"] if b["time_unit"] == "ns" else b["real_time"] * 1000
            allocs = b.get("allocs", float("nan"))
            self.row("1", what, f"{fmt(ns, 1)} ns, {fmt(allocs, 1)} allocations")

    # --- 2. start-up ---------------------------------------------------------

    def startup(self):
        goal = "< 1.10 x the bare program"
        if not (self.display and os.path.exists(self.xwatch) and os.path.exists(self.program)
                and os.path.exists(self.floor)):
            self.missing("2", "start-up", "needs the real program, wubrik_qt_floor, wubrik_xwatch "
                         "and an X server", goal)
            return
        runs = 6 if self.quick else 12
        folder, program = self.program_copy()

        def watch(path, count, env=None):
            return [r for r in json_lines(self.run([self.xwatch, "startup", path, str(count)], env=env))
                    if r["run"] > 0]

        # The game and the bare program take turns, so that what else the machine
        # does meanwhile weighs on both alike.
        results, floor = [], []
        try:
            for _ in range(runs // 2):
                results += watch(program, 2)
                floor += watch(self.floor, 2)
        finally:
            shutil.rmtree(folder, ignore_errors=True)
        latin = watch(self.floor, runs // 2, {"WUBRIK_FLOOR_PROMPT": "latin"})
        self.startup_memory = statistics.median(r["vm_hwm_kb"] for r in results) / 1024
        self.floor_memory = statistics.median(r["vm_hwm_kb"] for r in floor) / 1024

        def spread(rows, key):
            values = [r[key] for r in rows]
            return statistics.median(values), min(values), max(values)

        def line(rows, key):
            med, low, high = spread(rows, key)
            return f"median {fmt(med)} ms (min {fmt(low)}, max {fmt(high)})"

        ours, bare = spread(results, "prompt_mapped_ms")[0], spread(floor, "prompt_mapped_ms")[0]
        self.row("2", f"exec to name prompt mapped ({len(results)} runs)",
                 f"{line(results, 'prompt_mapped_ms')}; the bare program {line(floor, 'prompt_mapped_ms')}"
                 f": {fmt(ours / bare, 2)} x", goal, ours <= 1.10 * bare)
        ours_cpu, bare_cpu = spread(results, "prompt_cpu_ms")[0], spread(floor, "prompt_cpu_ms")[0]
        self.row("2", "CPU time (all threads) when the prompt is mapped",
                 f"median {fmt(ours_cpu)} ms; the bare program {fmt(bare_cpu)} ms: "
                 f"{fmt(ours_cpu / bare_cpu, 2)} x", goal, ours_cpu <= 1.10 * bare_cpu)
        self.row("2", "exec to name prompt's first pixels",
                 f"{line(results, 'prompt_drawn_ms')}; the bare program "
                 f"{fmt(spread(floor, 'prompt_drawn_ms')[0])} ms", "< 150 ms median",
                 spread(results, "prompt_drawn_ms")[0] < 150)
        self.row("2", "Return to game window mapped",
                 f"{line(results, 'game_mapped_ms')}; the bare program "
                 f"{fmt(spread(floor, 'game_mapped_ms')[0])} ms")
        self.row("2", "Return to game window's first pixels",
                 f"{line(results, 'game_drawn_ms')}; the bare program "
                 f"{fmt(spread(floor, 'game_drawn_ms')[0])} ms")
        self.row("2", "the bare program: the game's two windows, Qt Widgets alone (bench/qt_floor.cpp)",
                 f"prompt mapped {fmt(bare)} ms, peak memory {fmt(self.floor_memory)} MB; asking in "
                 f"Latin letters, so with no Chinese font: prompt mapped "
                 f"{fmt(spread(latin, 'prompt_mapped_ms')[0])} ms, peak memory "
                 f"{fmt(statistics.median(r['vm_hwm_kb'] for r in latin) / 1024)} MB")

    # --- 3. playing ------------------------------------------------------------

    def playing(self):
        goals = {"before the first key": 0.1, "falling at Level3": 0.5, "paused": 0.1}
        if not (self.display and os.path.exists(self.xwatch) and os.path.exists(self.program)):
            for state, limit in goals.items():
                self.missing("3", f"CPU, {state}", "needs the real program and an X server",
                             f"< {limit}% of a core")
            return
        seconds = 8 if self.quick else 25
        server_pid = os.environ.get("WUBRIK_BENCH_XSERVER_PID")
        # The bare program changes its window as the game does in each state.
        floor = {}
        if os.path.exists(self.floor):
            for state, shows in (("before the first key", "waiting"), ("falling at Level3", "falling"),
                                 ("paused", "paused")):
                args = [self.xwatch, "shown", self.floor, str(seconds)] + ([server_pid] if server_pid else [])
                floor[state] = next(r for r in json_lines(self.run(args, env={"WUBRIK_FLOOR_SHOWS": shows}))
                                    if r["what"] == "play")
        folder, program = self.program_copy()
        try:
            args = [self.xwatch, "play", program, str(seconds)] + ([server_pid] if server_pid else [])
            results = json_lines(self.run(args))
        finally:
            shutil.rmtree(folder, ignore_errors=True)

        def server(r):
            return f"; X server {fmt(r['server_cpu_percent'], 3)}%" if r["server_cpu_percent"] >= 0 else ""

        for r in results:
            if r["what"] == "play":
                limit = goals[r["state"]]
                bare = floor.get(r["state"])
                beside = (f"; the bare program showing the same changes {fmt(bare['cpu_percent'], 3)}%, "
                          f"{fmt(bare['wakeups_per_second'], 1)} wake-ups/s, "
                          f"{fmt(bare['repaints_per_second'], 1)} repaints/s{server(bare)}") if bare else ""
                self.row("3", f"CPU, {r['state']} ({fmt(r['seconds'], 0)} s)",
                         f"{fmt(r['cpu_percent'], 3)}% of a core = {fmt(r['cpu_ms_per_minute'], 1)} ms/min "
                         f"(utime+stime {fmt(r['stat_cpu_ms_per_minute'], 0)} ms/min); "
                         f"{fmt(r['wakeups_per_second'], 1)} wake-ups/s, "
                         f"{fmt(r['repaints_per_second'], 1)} repaints/s{server(r)}{beside}",
                         f"< {limit}% of a core", r["cpu_percent"] < limit)
            elif r["what"] == "memory" and r["state"] == "after playing":
                mb = r["vm_hwm_kb"] / 1024
                floor_mb = getattr(self, "floor_memory", None)
                what = "peak resident memory (VmHWM) after playing"
                # Pss and private pages depend on what else runs: a library no other
                # process has loaded counts as private. VmHWM does not.
                if floor_mb:
                    self.row("3", what,
                             f"{fmt(mb)} MB, {r['threads']} threads; the bare program with the "
                             f"same full-screen window {fmt(floor_mb)} MB: {fmt(mb / floor_mb, 2)} x",
                             "< 1.15 x the bare program", mb <= 1.15 * floor_mb)
                else:
                    self.row("3", what, f"{fmt(mb)} MB, {r['threads']} threads",
                             "< 1.15 x the bare program")
            elif r["what"] == "memory":
                self.game_end_memory = r["vm_hwm_kb"] / 1024
                self.row("3", "peak resident memory (VmHWM) at the end of a game: a limit of one "
                         "minute set from the menu while paused, the record written, the question shown",
                         f"{fmt(self.game_end_memory)} MB, {r['threads']} threads")

    # --- 3. TuxType, for scale ----------------------------------------------------

    def tuxtype(self):
        goal = "ours below TuxType's"
        program = shutil.which("tuxtype") or "/usr/games/tuxtype"
        if not (self.display and os.path.exists(self.xwatch) and os.path.exists(program)):
            self.missing("3", "TuxType's peak resident memory", "needs tuxtype, wubrik_xwatch and "
                         "an X server", goal)
            return
        # Its settings go to a home of its own, made afresh, so it starts as new.
        home = tempfile.mkdtemp(prefix="wubrik-bench-tuxtype-")
        try:
            results = json_lines(self.run([self.xwatch, "tuxtype", program, "300"],
                                          env={"HOME": home}))
        finally:
            shutil.rmtree(home, ignore_errors=True)
        memory = {r["state"]: r for r in results if r["what"] == "memory"}
        game = next(r for r in results if r["what"] == "tuxtype game")
        end = memory["end of a game"]
        theirs = end["vm_hwm_kb"] / 1024
        ours = getattr(self, "game_end_memory", None)
        beside = (f"; ours at the end of its game in this run {fmt(ours)} MB: {fmt(ours / theirs, 2)} x"
                  if ours else "")
        self.row("3", "TuxType (Debian's tuxtype): peak resident memory (VmHWM) at the end of a "
                 "game of Fish Cascade, Easy, no key typed",
                 f"{fmt(theirs)} MB, {end['threads']} threads, after {fmt(game['seconds'], 0)} s of "
                 f"play; at its main menu {fmt(memory['menu']['vm_hwm_kb'] / 1024)} MB{beside}",
                 goal, ours < theirs if ours else None)

    def allocations(self):
        goal_none = "0 in steady state"
        if not os.path.exists(self.probe):
            self.missing("3", "heap allocations", "the Qt runtime is not built", goal_none)
            return
        r = self.finish_probe(self.start_probe("allocs", 3 if self.quick else 8))
        sound = "with WavePlayer" if r["sound"] != "none" else "no sound player"
        self.row("3", "allocations per fall tick at 50 ms, whole path (handler, repaint, loop)",
                 f"median {fmt(r['fall_interval_median'], 0)}, max {fmt(r['fall_interval_max'], 0)} "
                 f"over {fmt(r['fall_interval_n'], 0)} ticks; in the handler median "
                 f"{fmt(r['fall_handler_median'], 0)}", goal_none, r["fall_interval_median"] == 0)
        self.row("3", "allocations per miss, key to flushed repaint",
                 f"median {fmt(r['miss_median'], 0)}, max {fmt(r['miss_max'], 0)} over "
                 f"{fmt(r['miss_n'], 0)}; in the game's handler median {fmt(r['miss_handler_median'], 0)}",
                 goal_none, r["miss_median"] == 0)
        self.row("3", f"allocations per hit, key to flushed repaint ({sound})",
                 f"median {fmt(r['hit_median'], 0)}, max {fmt(r['hit_max'], 0)} over {fmt(r['hit_n'], 0)}; "
                 f"in the game's handler median {fmt(r['hit_handler_median'], 0)}")
        self.row("3", "allocations per clock tick / countdown tick (handlers)",
                 f"{fmt(r['clock_handler_median'], 0)} / {fmt(r['countdown_handler_median'], 0)}")

    # --- 4. timers ---------------------------------------------------------------

    def start_timers(self):
        if not os.path.exists(self.probe):
            return None
        seconds = 5 if self.quick else 20
        drift_seconds = 20 if self.quick else 60
        return {
            "fall": [(ms, self.start_probe("timers", ms, seconds)) for ms in (300, 100, 50)],
            "countdown": self.start_probe("countdown", drift_seconds),
        }

    def timers(self, started):
        if started is None:
            self.missing("4", "timer ticks", "the Qt runtime is not built")
            return
        for ms, process in started["fall"]:
            r = self.finish_probe(process)
            med, p99 = r["abs_deviation_median"], r["abs_deviation_p99"]
            self.row("4", f"fall ticks at {ms} ms ({fmt(r['seconds'], 0)} s, {fmt(r['deviation_n'], 0)} intervals)",
                     f"off {ms} ms by median {fmt(med, 2)} ms, p99 {fmt(p99, 2)} ms, max "
                     f"{fmt(r['abs_deviation_max'], 2)} ms; mean interval {fmt(ms + r['deviation_mean'], 3)} ms",
                     "median < 0.5 ms, p99 < 3 ms", med < 0.5 and p99 < 3)
        r = self.finish_probe(started["countdown"])
        drift = r["countdown_drift_ms_per_minute"]
        self.row("4", f"countdown drift ({fmt(r['seconds'], 0)} s, {fmt(r['countdown_ticks'], 0)} ticks)",
                 f"{fmt(drift, 2)} ms per minute; ticks p99 {fmt(r['countdown_abs_deviation_p99'], 2)} ms "
                 f"off 1000 ms; clock drift {fmt(r['clock_drift_ms_per_minute'], 2)} ms per minute",
                 "< 20 ms a minute", abs(drift) < 20)

    # --- 5. key to screen -------------------------------------------------------

    def key_to_screen(self):
        goal = "< 2 ms p99"
        if not os.path.exists(self.probe):
            self.missing("5", "key to screen", "the Qt runtime is not built", goal)
            return
        count = 50 if self.quick else 200
        r = self.finish_probe(self.start_probe("keys", count))
        for kind in ("hit", "miss"):
            med, p99 = r[f"{kind}_screen_ms_median"], r[f"{kind}_screen_ms_p99"]
            shows = "score" if kind == "hit" else "typing line"
            self.row("5", f"key to screen, {kind} ({shows} flushed), offscreen",
                     f"median {fmt(med, 3)} ms, p99 {fmt(p99, 3)} ms (paint done: median "
                     f"{fmt(r[f'{kind}_paint_ms_median'], 3)} ms)", goal, p99 < 2)
        if self.display:
            env = dict(os.environ, QT_QPA_PLATFORM="xcb")
            process = subprocess.Popen([self.probe, "keys", str(count)], stdout=subprocess.PIPE,
                                       stderr=subprocess.PIPE, text=True, env=env)
            r = self.finish_probe(process)
            for kind in ("hit", "miss"):
                self.row("5", f"the same under Xvfb, {kind}",
                         f"median {fmt(r[f'{kind}_screen_ms_median'], 3)} ms, p99 "
                         f"{fmt(r[f'{kind}_screen_ms_p99'], 3)} ms")

    # --- 6. key to sound ---------------------------------------------------------

    def key_to_sound(self):
        goal = "< 20 ms median"
        lead = leading_silence_ms(os.path.join(ROOT, "assets", "fire.wav"))
        self.row("6", "fire.wav's leading silence (first sample above -30 dB)", f"{fmt(lead, 2)} ms")
        if not (self.display and self.sound and os.path.exists(self.xwatch) and os.path.exists(self.program)):
            self.missing("6", "key to sound", "needs the real program, an X server and a sound server", goal)
            return
        hits = 10 if self.quick else 20
        folder, program = self.program_copy()
        try:
            r = json_lines(self.run([self.xwatch, "sound", program, str(hits),
                                     os.environ["WUBRIK_BENCH_SINK"]]))[-1]
        finally:
            shutil.rmtree(folder, ignore_errors=True)
        values = r["latencies_ms"]
        med = statistics.median(values)
        self.row("6", f"key to first loud sample on the null sink's monitor ({len(values)} hits)",
                 f"median {fmt(med, 1)} ms, p99 {fmt(quantile(values, 0.99), 1)} ms "
                 f"(first hit {fmt(values[0], 1)} ms)", goal, med < 20)


def leading_silence_ms(path):
    with wave.open(path) as w:
        frames = w.readframes(w.getnframes())
        width, channels, rate = w.getsampwidth(), w.getnchannels(), w.getframerate()
    if width != 2:
        return float("nan")
    samples = struct.unpack(f"<{len(frames) // 2}h", frames)
    for i, s in enumerate(samples):
        if abs(s) > 1000:
            return (i // channels) * 1000.0 / rate
    return float("nan")


def main():
    build = sys.argv[1]
    options = sys.argv[2:]
    quick = "--quick" in options
    only = None
    if "--only" in options:
        only = set(options[options.index("--only") + 1].split(","))
    bench = Bench(build, quick)
    bench.machine()
    started = time.monotonic()
    # The timers mostly wait; the rest runs meanwhile, one thing at a time.
    timers = bench.start_timers() if only is None or "timers" in only else None
    steps = [bench.core_cost, bench.startup, bench.playing, bench.tuxtype, bench.allocations,
             bench.key_to_screen, bench.key_to_sound]
    for step in steps:
        if only is not None and step.__name__ not in only:
            continue
        try:
            step()
        except Exception as failure:  # one broken measurement leaves the others
            bench.missing("?", step.__name__.replace("_", " "), str(failure))
    try:
        if only is None or "timers" in only:
            bench.timers(timers)
    except Exception as failure:
        bench.missing("4", "timers", str(failure))
    bench.row("", "bench run took", f"{fmt(time.monotonic() - started, 0)} s")
    table = bench.table()
    print(table)
    with open(os.path.join(build, "bench-table.md"), "w") as f:
        f.write(table + "\n")


if __name__ == "__main__":
    main()
