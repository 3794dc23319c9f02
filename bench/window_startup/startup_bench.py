#!/usr/bin/python3
"""Start-up benchmark: Tamrel's window against an empty Qt window, side by side.

Run by tools/bench-startup.sh, which builds the release preset and gives this runner a private
D-Bus session with an unlocked GNOME Keyring. On a private X server (1920x1080) it starts, in
turn and each from a clean process, the floor (bench/window_startup/empty_window), the second
floor "text and HTTPS" (bench/window_startup/text_and_https_window: the same window with a line of
text, fetching the whitelist once over HTTPS with Qt alone, the least Tamrel does at every
start), Tamrel signed out (fresh folders) and Tamrel signed in (a copy of one sign-in made
through the window against the development account service), and measures for each:
  mapped       process start -> its top-level window mapped (X11 MapNotify);
  first frame  process start -> the first frame painted (TAMREL_TRACE_STARTUP's line);
  RSS, PSS     resident and proportional memory after 10 s idle;
  idle CPU     CPU time over the next 30 s, in % of one core.
Each measured start follows an unmeasured one of the same kind, so all start with their files in
the page cache (see Bench.warm). It prints the median and the spread (min-max) of each, with the
ratio of the medians to the floor's. Before them, one run with TAMREL_TRACE_STALLS=1 (the window
read over AT-SPI, as the black-box suite does) signs in, connects, waits for the whitelist,
disconnects, and prints the longest time the UI thread was busy in each phase; and one start
signed out and one signed in, without AT-SPI, print it until the first frame and in the 5 s
after.
"""

import argparse
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

from Xlib import X, display as xdisplay

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "blackbox"))
import blackbox_test as harness  # noqa: E402

USER = ("bench@tamrel.test", "bench-password-1")
FIRST_FRAME = re.compile(r"\[TAMREL_TRACE_STARTUP\] first frame painted at ([\d.]+)")
STALL = re.compile(r"\[TAMREL_TRACE_STALLS\] busy ([\d.]+) ms until ([\d.]+)")
PAGE_KIB = os.sysconf("SC_PAGE_SIZE") // 1024
TICKS = os.sysconf("SC_CLK_TCK")


class MapWatch:
    """Every top-level window mapped on the display, with the moment it was seen."""

    def __init__(self, name):
        self.display = xdisplay.Display(name)
        root = self.display.screen().root
        root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.display.sync()
        self.maps = []
        self.thread = threading.Thread(target=self._watch, daemon=True)
        self.thread.start()

    def _watch(self):
        try:
            while True:
                event = self.display.next_event()
                if event.type == X.MapNotify and not event.override:
                    self.maps.append(time.monotonic())
        except Exception:
            pass  # the X server has ended

    def first_after(self, moment):
        return next((seen for seen in list(self.maps) if seen >= moment), None)


def cpu_seconds(pid):
    fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def memory_mib(pid):
    rss = int(re.search(r"VmRSS:\s+(\d+)", Path(f"/proc/{pid}/status").read_text()).group(1))
    pss = int(re.search(r"Pss:\s+(\d+)", Path(f"/proc/{pid}/smaps_rollup").read_text()).group(1))
    return rss / 1024, pss / 1024


class Bench:
    def __init__(self, options):
        self.options = options
        self.scratch = Path(tempfile.mkdtemp(prefix="tamrel-bench-"))
        self.artifacts = Path(options.artifacts)
        self.artifacts.mkdir(parents=True, exist_ok=True)
        self.cleanups = []

    def set_up(self):
        self.base_env = {key: value for key, value in os.environ.items()
                         if not key.startswith(("TAMREL_", "XDG_", "GSETTINGS_", "QT_"))}
        runtime = self.scratch / "runtime"
        runtime.mkdir(mode=0o700)
        service_data = self.scratch / "service"
        service_data.mkdir(mode=0o700)
        service, self.arguments = harness.start_sample_account_service(
            self.options.service, service_data, USER, self.base_env, self.artifacts)
        self.cleanups.append(service.stop)
        self.screen = harness.Screen(self.artifacts, size="1920x1080")
        self.cleanups.append(self.screen.stop)
        self.maps = MapWatch(self.screen.display)
        self.base_env.update({"DISPLAY": self.screen.display, "XDG_RUNTIME_DIR": str(runtime),
                              "GSETTINGS_BACKEND": "keyfile"})
        self.folder_count = 0

    def tear_down(self):
        for cleanup in reversed(self.cleanups):
            cleanup()
        shutil.rmtree(self.scratch, ignore_errors=True)

    def folders(self, template=None):
        """Fresh HOME, configuration and data folders (a copy of `template` if given)."""
        self.folder_count += 1
        root = self.scratch / f"run-{self.folder_count:03d}"
        for folder in ["home", "config", "data", "bin"]:
            (root / folder).mkdir(parents=True, mode=0o700)
        if template is not None:
            shutil.copytree(template / "config", root / "config", dirs_exist_ok=True)
            shutil.copytree(template / "data", root / "data", dirs_exist_ok=True)
        (root / "bin" / "xray").symlink_to(Path(self.options.stand_in).resolve())
        return {**self.base_env, "HOME": str(root / "home"),
                "XDG_CONFIG_HOME": str(root / "config"), "XDG_DATA_HOME": str(root / "data"),
                "PATH": f"{root / 'bin'}:{self.base_env.get('PATH', '/usr/bin:/bin')}"}

    def start(self, command, env, log_name):
        log = open(self.artifacts / f"{log_name}.log", "w")
        started = time.monotonic()
        process = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        lines = []

        def read():
            for line in process.stderr:
                lines.append(line)
                log.write(line)
            log.close()
        threading.Thread(target=read, daemon=True).start()
        return process, started, lines

    @staticmethod
    def alive(process, what):
        code = process.poll()
        if code is not None:
            raise harness.StepFailed(f"{what}: the program ended with {code}")

    @staticmethod
    def stop(process):
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(15)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()

    # -- the one sign-in the signed-in starts copy --

    def sign_in_once(self, traced):
        env = self.folders()
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        if traced:
            env["TAMREL_TRACE_STALLS"] = "1"
        process, started, lines = self.start([self.options.tamrel, *self.arguments], env,
                                             "sign-in")
        window = harness.Window(self.screen, process.pid)
        phases = [("start", started)]
        try:
            harness.wait_for("the Tamrel window", lambda: window.find("Tamrel", "filler"), 60)
            window.wait("Sign in", "push button")
            window.fill("Email address", USER[0])
            window.fill("Password", USER[1])
            phases.append(("sign-in", time.monotonic()))
            window.press("Sign in")
            window.wait("Connect", "push button")
            time.sleep(2)
            phases.append(("connect", time.monotonic()))
            window.press("Connect")
            window.wait("Disconnect", "push button")
            # The whitelist is fetched and the core started on connect; give it time to settle.
            time.sleep(3)
            phases.append(("disconnect", time.monotonic()))
            window.press("Disconnect")
            window.wait("Connect", "push button")
            time.sleep(1)
            phases.append(("end", time.monotonic()))
        except Exception:
            self.screen.shoot("sign-in-failure")
            window.dump(self.artifacts / "sign-in-accessibility-tree.txt")
            raise
        finally:
            self.stop(process)
        self.template = Path(env["XDG_CONFIG_HOME"]).parent
        if traced:
            self.report_stalls(lines, phases)

    @staticmethod
    def report_stalls(lines, phases):
        longest = {name: (0.0, 0) for name, _ in phases[:-1]}
        for line in lines:
            match = STALL.search(line)
            if not match:
                continue
            busy, until = float(match.group(1)), float(match.group(2)) / 1000
            phase = next((name for (name, begin), (_, end) in zip(phases, phases[1:])
                          if begin <= until < end), None)
            if phase is not None:
                most, count = longest[phase]
                longest[phase] = (max(most, busy), count + 1)
        print("\nUI thread: time the UI thread was busy over 16 ms at a stretch (accessibility on, as a screen reader has it)")
        for name, (most, count) in longest.items():
            print(f"  {name:<10} {count:3d} stretches over 16 ms, longest {most:6.1f} ms")

    def start_stalls(self, kind):
        """The UI thread's longest busy stretch until the first frame, and in the 5 s after."""
        env = self.folders(self.template if kind == "signed in" else None)
        env.update({"TAMREL_TRACE_STARTUP": "1", "TAMREL_TRACE_STALLS": "1"})
        process, started, lines = self.start([self.options.tamrel, *self.arguments], env,
                                             f"stalls-{kind.replace(' ', '-')}")
        try:
            frame = harness.wait_for(
                f"{kind}: the first frame line",
                lambda: next((float(m.group(1)) / 1000 for m in map(FIRST_FRAME.search, lines)
                              if m), None), 60, 0.01)
            time.sleep(5)
        finally:
            self.stop(process)
        before, after = 0.0, 0.0
        for match in filter(None, map(STALL.search, list(lines))):
            busy, until = float(match.group(1)), float(match.group(2)) / 1000
            if until <= frame + 0.001:
                before = max(before, busy)
            else:
                after = max(after, busy)
        print(f"  start {kind:<10}  first frame after {(frame - started) * 1000:6.1f} ms; "
              f"longest busy stretch: {before:6.1f} ms until it, {after:6.1f} ms in the 5 s after")

    # -- the measured starts --

    def command(self, kind):
        if kind == "floor":
            command, env = [self.options.floor], dict(self.base_env)
        elif kind == "text and HTTPS":
            given = dict(argument[2:].split("=", 1) for argument in self.arguments)
            command = [self.options.text_and_https,
                       f"--https={given['account-service']}/v1/whitelist",
                       f"--ca={given['extra-ca']}"]
            env = dict(self.base_env)
        else:
            command = [self.options.tamrel, *self.arguments]
            env = self.folders(self.template if kind == "signed in" else None)
        env["TAMREL_TRACE_STARTUP"] = "1"
        return command, env

    def warm(self, kind):
        """One start of `kind` until its first frame, not measured: the kernel of the machine
        this was built on pages out what has not been touched for a minute (DAMON reclaim), so
        a start 40 s after the last one of its kind found part of its libraries paged out and
        its time swung by half. Measured right after this one, every kind starts warm."""
        command, env = self.command(kind)
        process, _, lines = self.start(command, env, "warm-" + kind.replace(" ", "-"))
        try:
            harness.wait_for(
                f"{kind} (warm-up): the first frame line",
                lambda: self.alive(process, kind) or any(map(FIRST_FRAME.search, lines)), 60, 0.01)
        finally:
            self.stop(process)

    def measure(self, kind):
        command, env = self.command(kind)
        process, started, lines = self.start(command, env, kind.replace(" ", "-"))
        try:
            mapped = harness.wait_for(
                f"{kind}: the window to map",
                lambda: self.alive(process, kind) or self.maps.first_after(started), 60, 0.01)
            frame = harness.wait_for(
                f"{kind}: the first frame line",
                lambda: next((float(m.group(1)) / 1000 for m in map(FIRST_FRAME.search, lines)
                              if m), None), 60, 0.01)
            time.sleep(max(0.0, started + self.options.idle - time.monotonic()))
            rss, pss = memory_mib(process.pid)
            cpu_before = cpu_seconds(process.pid)
            time.sleep(self.options.cpu_window)
            cpu = (cpu_seconds(process.pid) - cpu_before) / self.options.cpu_window * 100
        finally:
            self.stop(process)
        return {"mapped": (mapped - started) * 1000, "first frame": (frame - started) * 1000,
                "RSS": rss, "PSS": pss, "idle CPU": cpu}


UNITS = {"mapped": "ms", "first frame": "ms", "RSS": "MiB", "PSS": "MiB", "idle CPU": "%"}


def print_table(results, runs):
    kinds = list(results)
    print(f"\nMedian (min-max) of {runs} starts each; ratio = median / floor's median")
    print(f"{'':<14}" + "".join(f"{kind:>26}" for kind in kinds))
    for metric, unit in UNITS.items():
        cells = []
        floor = statistics.median(r[metric] for r in results["floor"])
        for kind in kinds:
            values = [r[metric] for r in results[kind]]
            median = statistics.median(values)
            digits = 2 if metric == "idle CPU" else 1
            cell = f"{median:.{digits}f} ({min(values):.{digits}f}-{max(values):.{digits}f})"
            if kind != "floor" and metric != "idle CPU" and floor > 0:
                cell += f" {median / floor:.2f}x"
            cells.append(f"{cell:>26}")
        print(f"{metric + ' ' + unit:<14}" + "".join(cells))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--idle", type=float, default=10.0, help="seconds before memory is read")
    parser.add_argument("--cpu-window", type=float, default=30.0)
    for name in ["tamrel", "floor", "text-and-https", "service", "stand-in", "artifacts"]:
        parser.add_argument(f"--{name}", required=True)
    options = parser.parse_args()
    bench = Bench(options)
    try:
        bench.set_up()
        bench.sign_in_once(traced=True)
        print("\nUI thread at start (no accessibility)")
        for kind in ["signed out", "signed in"]:
            bench.warm(kind)
            bench.start_stalls(kind)
        results = {"floor": [], "text and HTTPS": [], "signed out": [], "signed in": []}
        for run in range(options.runs):
            for kind in results:
                bench.warm(kind)
                results[kind].append(bench.measure(kind))
                figures = ", ".join(f"{k} {v:.1f}" for k, v in results[kind][-1].items())
                print(f"run {run + 1} {kind}: {figures}", flush=True)
        print_table(results, options.runs)
    finally:
        bench.tear_down()


if __name__ == "__main__":
    main()
