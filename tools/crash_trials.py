#!/usr/bin/python3
"""Crash trials: ends the release build of Tamrel abruptly, N times, and sees what is left.

Run by tools/crash-trials.sh, which builds Tamrel and gives this driver a private HOME, XDG
folders and D-Bus session (with an unlocked GNOME Keyring). It reuses the black-box harness
(tests/blackbox): the private X server, the window read over AT-SPI, the development account
service, the stand-in core found on PATH as "xray", and GSettings on the keyfile backend. The
account is signed in once through the window; every trial then starts from a copy of that
sign-in, with fresh configuration, data and GSettings folders, the user's own proxy setting saved
before, and SOCKS ports of its own. The kinds take turns (trial i is kind (i - 1) mod 4 + 1);
crash-trials.sh says what each one checks.
"""

import argparse
import ctypes
import json
import os
import random
import re
import select
import shutil
import signal
import socket
import statistics
import struct
import subprocess
import sys
import tempfile
import threading
import time
import traceback
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "blackbox"))
import blackbox_test as harness  # noqa: E402

USER = ("crash.trials@tamrel.test", "crash-trials-password-1")
DEBUG = "[TAMREL_DEBUG_AUTOCONNECT] "
KINDS = {1: "host killed", 2: "core killed", 3: "killed mid-write", 4: "login restore"}
# How soon after the core's end the user's proxy must be back and the window must say so.
CORE_DEATH_RESTORE_LIMIT = 1.0
# The window learns of the core's end from its status poll, every 10 s.
STATUS_LINE_LIMIT = 11.0


class TrialFailed(Exception):
    pass


def wait_for(what, probe, timeout=10.0, interval=0.02):
    """The harness's wait, failing the trial rather than the step."""
    return harness.wait_for(what, probe, timeout, interval, TrialFailed)


def free_port_pair():
    """A port P with P + 1 free too: the core listens on both (the split and the full entry)."""
    for _ in range(50):
        with socket.socket() as first:
            first.bind(("127.0.0.1", 0))
            port = first.getsockname()[1]
            if port >= 65535:
                continue
            with socket.socket() as second:
                try:
                    second.bind(("127.0.0.1", port + 1))
                except OSError:
                    continue
                return port
    raise TrialFailed("no two free neighbouring ports")


# ---- Processes ----

def process_alive(pid):
    """True while pid runs; a zombie has ended."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
    except (FileNotFoundError, ProcessLookupError, IndexError):
        return False


def processes_naming(text):
    """Live processes whose command line holds text (ours carry a scratch path in theirs)."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) == os.getpid():
            continue
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as cmdline:
                words = cmdline.read().decode(errors="replace")
        except OSError:
            continue
        if text in words and process_alive(int(entry)):
            found.append(int(entry))
    return found


def end_processes_naming(text):
    for pid in processes_naming(text):
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass


class Program:
    """A started Tamrel: standard output read line by line on a thread, standard error logged."""

    def __init__(self, command, env, log_path):
        self.log = open(log_path, "a")
        self.log.write(f"---- {' '.join(command)}\n")
        self.log.flush()
        self.process = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.PIPE, stderr=self.log, text=True)
        self.pid = self.process.pid
        self.lines = []
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.process.stdout:
            self.lines.append(line.rstrip("\n"))
            self.log.write(line)
            self.log.flush()

    def line(self, pattern):
        for line in self.lines:
            match = re.search(pattern, line)
            if match:
                return match
        return None

    def wait_line(self, what, pattern, timeout=15.0):
        def seen():
            match = self.line(pattern)
            if match is None and self.process.poll() is not None:
                raise TrialFailed(f"Tamrel ended with {self.process.returncode} before {what}")
            return match
        return wait_for(what, seen, timeout)

    def kill(self):
        self.process.send_signal(signal.SIGKILL)
        self.process.wait()
        self.reader.join(2)
        self.log.close()

    def close(self):
        """SIGTERM, as a log-out would; the exit code, or None when it had to be killed."""
        code = None
        if self.process.poll() is None:
            self.process.terminate()
            try:
                code = self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.kill()
        else:
            code = self.process.returncode
        self.reader.join(2)
        self.log.close()
        return code


# ---- Watching the preferences folder ----

IN_CREATE = 0x100
IN_MOVED_FROM = 0x40


class FolderWatch:
    """inotify on one folder: when each temporary file of the atomic writer appears and goes."""

    def __init__(self, folder):
        self.libc = ctypes.CDLL("libc.so.6", use_errno=True)
        self.fd = self.libc.inotify_init1(os.O_NONBLOCK | os.O_CLOEXEC)
        if self.fd < 0:
            raise TrialFailed("inotify is not available")
        if self.libc.inotify_add_watch(self.fd, str(folder).encode(),
                                       IN_CREATE | IN_MOVED_FROM) < 0:
            raise TrialFailed(f"cannot watch {folder}")
        self.pending = []

    def next_event(self, deadline):
        """(mask, name, time) of the next event, or None at the deadline."""
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            ready, _, _ = select.select([self.fd], [], [], left)
            if not ready:
                return None
            try:
                data = os.read(self.fd, 4096)
            except BlockingIOError:
                continue
            seen = time.monotonic()
            events = []
            offset = 0
            while offset < len(data):
                _, mask, _, length = struct.unpack_from("iIII", data, offset)
                name = data[offset + 16:offset + 16 + length].rstrip(b"\0").decode()
                events.append((mask, name, seen))
                offset += 16 + length
            self.pending = events[1:]
            return events[0]

    def close(self):
        os.close(self.fd)


# ---- One trial's folders ----

class TrialFolders:
    def __init__(self, number, scratch, template, base_env, stand_in):
        self.root = scratch / f"trial-{number:02d}"
        for folder in ["home", "config", "data", "bin"]:
            (self.root / folder).mkdir(parents=True, mode=0o700)
        shutil.copytree(template / "config", self.root / "config", dirs_exist_ok=True)
        shutil.copytree(template / "data", self.root / "data", dirs_exist_ok=True)
        (self.root / "bin" / "xray").symlink_to(stand_in)
        self.env = {
            **base_env,
            "PATH": f"{self.root / 'bin'}:{base_env.get('PATH', '/usr/bin:/bin')}",
            "HOME": str(self.root / "home"),
            "XDG_CONFIG_HOME": str(self.root / "config"),
            "XDG_DATA_HOME": str(self.root / "data"),
        }
        self.host_data = self.root / "data" / "Tamrel"
        self.state_file = self.host_data / "system-proxy-state.txt"
        self.core_record = self.host_data / "xray-core.txt"
        self.core_config = self.host_data / "xray-client.json"
        self.autostart = self.root / "config" / "autostart" / "tamrel-restore-proxy.desktop"
        self.preferences_folder = self.root / "config" / "Orvaldmoor" / "Tamrel"
        self.preferences = self.preferences_folder / "preferences.json"
        self.proxy = harness.ProxySettings(self.root / "config", self.env)
        self.log = self.root / "tamrel.log"

        # The user's own setting, distinct in every trial.
        self.proxy.seed(harness.EARLIER_KEYFILE.replace("proxy.example", f"proxy-{number}.example")
                        .replace("port=3128", f"port={3000 + number}"))
        self.earlier = self.proxy.values()

        # SOCKS ports of this trial's own, in the stored settings record.
        self.socks_port = free_port_pair()
        stored = json.loads(self.preferences.read_text())
        draft = json.loads(stored["vpn_draft"])
        draft["localSocksPort"] = self.socks_port
        stored["vpn_draft"] = json.dumps(draft, separators=(",", ":"))
        self.preferences.write_text(json.dumps(stored, separators=(",", ":")))
        self.preferences_before = self.preferences.read_bytes()

    def endpoint(self):
        return f"127.0.0.1:{self.socks_port}"

    def connected(self):
        return self.proxy.tamrel_endpoint() == self.endpoint()

    def core_pid(self):
        """The process id in the core record, once it is there."""
        try:
            match = re.search(r"^pid=(\d+)$", self.core_record.read_text(), re.M)
        except FileNotFoundError:
            return None
        return int(match.group(1)) if match else None

    def cores(self):
        """This trial's cores still running, found by the configuration they were given."""
        return processes_naming(str(self.core_config))

    def proxy_at_this_moment(self):
        """Every proxy key as this instant's keyfile gives it (read later, at leisure)."""
        snapshot = Path(tempfile.mkdtemp(dir=self.root, prefix="keyfile-"))
        target = snapshot / "glib-2.0" / "settings"
        target.mkdir(parents=True)
        if self.proxy.keyfile.exists():
            shutil.copy(self.proxy.keyfile, target / "keyfile")
        values = harness.ProxySettings(snapshot, {**self.env,
                                                  "XDG_CONFIG_HOME": str(snapshot)}).values()
        shutil.rmtree(snapshot)
        return values

    def differences(self, values):
        return [f"{key}={values.get(key)} (was {value})"
                for key, value in self.earlier.items() if values.get(key) != value]


class Outcome:
    """What one trial found: the three counted results and the details of its line."""

    def __init__(self):
        self.restored = False
        self.core_left = False
        self.connected_again = False
        # Anything else the trial requires that the three counts leave out (kind 2's status).
        self.other_failure = False
        self.notes = []

    def note(self, text):
        self.notes.append(text)


# ---- The run ----

class CrashTrials:
    def __init__(self, options):
        self.options = options
        self.random = random.Random(options.seed)
        self.scratch = Path(tempfile.mkdtemp(prefix="run-", dir=options.scratch))
        self.artifacts = Path(options.artifacts)
        self.artifacts.mkdir(parents=True, exist_ok=True)
        self.cleanups = []
        self.programs = []
        self.write_durations = []
        self.all_ok = True

    # -- set-up: the service, the screen, one sign-in --

    def set_up(self):
        self.base_env = {key: value for key, value in os.environ.items()
                         if not key.startswith(("TAMREL_", "XDG_", "GSETTINGS_"))}
        runtime = self.scratch / "runtime"
        runtime.mkdir(mode=0o700)
        service_data = self.scratch / "service"
        service_data.mkdir(mode=0o700)
        self.service, self.arguments = harness.start_sample_account_service(
            self.options.service, service_data, USER, self.base_env, self.artifacts)
        self.cleanups.append(self.service.stop)
        origin = self.service.found
        self.screen = harness.Screen(self.artifacts)
        self.cleanups.append(self.screen.stop)
        self.base_env.update({
            "DISPLAY": self.screen.display,
            "XDG_RUNTIME_DIR": str(runtime),
            "GSETTINGS_BACKEND": "keyfile",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            # The debug pass's checks stay on this machine.
            "TAMREL_CONNECTIVITY_CHECK_URLS": f"{origin},{origin}",
        })
        self.stand_in = Path(self.options.stand_in).resolve()
        self.sign_in_once()

    def start(self, folders, debug_pass):
        env = dict(folders.env)
        if debug_pass:
            env["TAMREL_DEBUG_AUTOCONNECT"] = "1"
        program = Program([self.options.tamrel, *self.arguments], env, folders.log)
        self.programs.append(program)
        return program

    def sign_in_once(self):
        """Signs in through the window, as the black-box suite does, and keeps what it stored."""
        self.template = self.scratch / "template"
        folders = self.scratch / "sign-in"
        for folder in ["home", "config", "data"]:
            (folders / folder).mkdir(parents=True, mode=0o700)
        env = {**self.base_env, "HOME": str(folders / "home"),
               "XDG_CONFIG_HOME": str(folders / "config"),
               "XDG_DATA_HOME": str(folders / "data")}
        preferences_folder = folders / "config" / "Orvaldmoor" / "Tamrel"
        # Made beforehand so that every write, the first too, is watched: each one's span
        # (temporary file made, then renamed) on this disk sets the range of kind 3's kills.
        preferences_folder.mkdir(parents=True, mode=0o700)
        watch = FolderWatch(preferences_folder)
        watching = threading.Event()
        watching.set()
        spans = threading.Thread(target=self.record_write_spans, args=(watch, watching))
        spans.start()
        program = Program([self.options.tamrel, *self.arguments], env,
                          self.artifacts / "sign-in.log")
        self.programs.append(program)
        window = harness.Window(self.screen, program.pid)
        try:
            wait_for("the Tamrel window", lambda: window.find("Tamrel", "filler"), 60, 0.2)
            window.wait("Sign in", "push button")
            window.fill("Email address", USER[0])
            window.fill("Password", USER[1])
            window.press("Sign in")
            window.wait("Connect", "push button")
            wait_for("the session and the region to be stored",
                     lambda: self.stored_sign_in(preferences_folder / "preferences.json"), 15)
        except Exception:
            self.screen.shoot("sign-in-failure")
            window.dump(self.artifacts / "sign-in-accessibility-tree.txt")
            raise
        finally:
            watching.clear()
            spans.join()
            watch.close()
        code = program.close()
        if code != 0:
            raise TrialFailed(f"Tamrel ended with {code} after the sign-in")
        shutil.copytree(folders / "config" / "Orvaldmoor", self.template / "config" / "Orvaldmoor")
        shutil.copytree(folders / "data", self.template / "data")
        if not self.write_durations:
            self.write_durations = [0.005]
        took = ", ".join(f"{span * 1000:.1f}" for span in self.write_durations)
        print(f"signed in once as {USER[0]}; settings writes took {took} ms; "
              f"seed {self.options.seed}", flush=True)

    @staticmethod
    def stored_sign_in(path):
        try:
            stored = json.loads(path.read_text())
            return stored.get("vpn_draft") and json.loads(stored["vpn_draft"]).get(
                "selectedRegionId") and len(stored) > 1
        except (FileNotFoundError, ValueError):
            return False

    def record_write_spans(self, watch, watching):
        """Each settings write's span, temporary file made to renamed, while watching is set."""
        started = {}
        while watching.is_set():
            event = watch.next_event(time.monotonic() + 0.1)
            if event is None:
                continue
            for mask, name, seen in [event, *watch.pending]:
                if not name.startswith("preferences.json."):
                    continue
                if mask & IN_CREATE:
                    started[name] = seen
                elif mask & IN_MOVED_FROM and name in started:
                    self.write_durations.append(seen - started.pop(name))

    # -- common steps --

    def connect_by_debug_pass(self, program, folders, what):
        """Waits for the debug pass's connect; the core's process id."""
        program.wait_line(what, re.escape(DEBUG) + r"connect returned isRunning=", 20)
        verdict = program.line(re.escape(DEBUG) + r"connect returned isRunning=(\w+) "
                                                  r"lastError=(.*)$")
        if verdict.group(1) != "true":
            raise TrialFailed(f"{what}: connect failed: {verdict.group(2)}")
        wait_for(f"{what}: the proxy to point at {folders.endpoint()}", folders.connected, 5)
        return wait_for(f"{what}: the core record", folders.core_pid, 5)

    def check_restored_at_start(self, program, folders, outcome):
        """At the start after a crash: the user's setting is back before the debug pass acts."""
        program.wait_line("the start to finish loading", re.escape(DEBUG) + "scheduler armed")
        values = folders.proxy_at_this_moment()
        state_left = folders.state_file.exists()
        entry_left = folders.autostart.exists()
        wrong = folders.differences(values)
        if wrong:
            outcome.note("not restored at start: " + "; ".join(wrong))
        if state_left:
            outcome.note("state file left after start")
        if entry_left:
            outcome.note("autostart entry left after start")
        return not wrong and not state_left

    def connect_after_restart(self, program, folders, outcome):
        try:
            self.connect_by_debug_pass(program, folders, "the connect after the restart")
            outcome.connected_again = True
        except TrialFailed as failure:
            outcome.note(str(failure))

    def close_and_check(self, program, folders, outcome):
        """The trial's last Tamrel closes as at log-out and puts the user's setting back."""
        code = program.close()
        if code != 0:
            outcome.note(f"Tamrel ended with {code} when closed")
        wrong = folders.differences(folders.proxy.values())
        if wrong:
            outcome.note("not restored at close: " + "; ".join(wrong))

    def check_cores(self, folders, killed_core, outcome):
        """Counts a core that outlived its host: the killed one, or any other of this trial."""
        left = set(folders.cores())
        if killed_core is not None and process_alive(killed_core):
            left.add(killed_core)
        if left:
            outcome.core_left = True
            outcome.note(f"core still running: {sorted(left)}")

    def core_end_after_host(self, core, since):
        """How long the core took to end after its host was killed (it should die with it)."""
        try:
            wait_for("the core to end with its host", lambda: not process_alive(core), 2, 0.005)
            return f"core ended {(time.monotonic() - since) * 1000:.0f} ms after its host"
        except TrialFailed:
            return "core outlived its host by 2 s"

    def kill_while_connected(self, folders, outcome):
        """Connects by the debug pass and SIGKILLs the host at a random moment of the first
        seconds; notes when, and when the core ended. Returns the core."""
        program = self.start(folders, debug_pass=True)
        core = self.connect_by_debug_pass(program, folders, "the connect")
        delay = self.random.uniform(0, 2.5)
        time.sleep(delay)
        program.kill()
        killed = time.monotonic()
        outcome.note(f"killed {delay:.2f} s after connect")
        outcome.note(self.core_end_after_host(core, killed))
        return core

    # -- the kinds --

    def host_killed(self, folders, outcome):
        """1: SIGKILL the host at a random moment in the first seconds after connect."""
        core = self.kill_while_connected(folders, outcome)
        program = self.start(folders, debug_pass=True)
        outcome.restored = self.check_restored_at_start(program, folders, outcome)
        self.check_cores(folders, core, outcome)
        self.connect_after_restart(program, folders, outcome)
        self.close_and_check(program, folders, outcome)

    def core_killed(self, folders, outcome):
        """2: SIGKILL the core while connected; restored within 1 s, said on the status line by the next poll."""
        program = self.start(folders, debug_pass=False)
        window = harness.Window(self.screen, program.pid)
        wait_for("the Tamrel window", lambda: window.find("Tamrel", "filler"), 30, 0.1)
        window.press("Connect")
        wait_for(f"the proxy to point at {folders.endpoint()}", folders.connected, 15)
        core = wait_for("the core record", folders.core_pid, 5)
        window.wait("Disconnect", "push button")
        delay = self.random.uniform(0, 2.0)
        time.sleep(delay)
        os.kill(core, signal.SIGKILL)
        killed = time.monotonic()
        outcome.note(f"core killed {delay:.2f} s after connect")
        # The restore writes the keys one by one, the mode last, then removes the state file
        # and the autostart entry: it is done when all three are so.
        def restore_done():
            return (not folders.connected() and not folders.state_file.exists()
                    and not folders.autostart.exists())
        try:
            wait_for("the restore", restore_done, 5, 0.005)
            took = time.monotonic() - killed
            wrong = folders.differences(folders.proxy.values())
            outcome.note(f"proxy back in {took * 1000:.0f} ms")
            if wrong:
                outcome.note("not the user's setting: " + "; ".join(wrong))
            if took > CORE_DEATH_RESTORE_LIMIT:
                outcome.note(f"slower than {CORE_DEATH_RESTORE_LIMIT:.0f} s")
            outcome.restored = not wrong and took <= CORE_DEATH_RESTORE_LIMIT
        except TrialFailed:
            outcome.note("not restored within 5 s:"
                         + (" proxy still Tamrel's" if folders.connected() else "")
                         + (" state file left" if folders.state_file.exists() else "")
                         + (" autostart entry left" if folders.autostart.exists() else ""))
        try:
            wait_for("the status line to tell", lambda: window.find("Xray exited", contains=True),
                     15, 0.05)
            said = time.monotonic() - killed
            late = said > STATUS_LINE_LIMIT
            outcome.other_failure |= late
            outcome.note(f"status said so after {said:.2f} s" + (" (late)" if late else ""))
        except TrialFailed:
            outcome.other_failure = True
            outcome.note("the status line never said the core ended")
        self.check_cores(folders, core, outcome)
        # The same window connects again.
        try:
            window.press("Connect")
            wait_for("the proxy to point at Tamrel again", folders.connected, 15)
            again = wait_for("the new core record", folders.core_pid, 5)
            if again == core or not process_alive(again):
                raise TrialFailed("no new core runs")
            outcome.connected_again = True
        except (TrialFailed, harness.StepFailed) as failure:
            outcome.note(f"connect again: {failure}")
        self.close_and_check(program, folders, outcome)

    def killed_mid_write(self, folders, outcome):
        """3: SIGKILL while preferences.json is being written, at a random point of a write."""
        watch = FolderWatch(folders.preferences_folder)
        program = self.start(folders, debug_pass=True)
        target = self.random.randint(1, 4)
        span = max(statistics.median(self.write_durations), 0.001)
        delay = self.random.uniform(0, 1.5 * span)
        seen = 0
        deadline = time.monotonic() + 15
        killed_at = None
        try:
            while killed_at is None:
                event = watch.next_event(deadline)
                if event is None:
                    break
                for mask, name, when in [event, *watch.pending]:
                    if mask & IN_CREATE and name.startswith("preferences.json."):
                        seen += 1
                        if seen == target:
                            while time.monotonic() < when + delay:
                                pass
                            program.kill()
                            killed_at = time.monotonic()
                            break
        finally:
            watch.close()
        if killed_at is None:
            program.kill()
            outcome.note(f"only {seen} writes seen; killed after them")
        else:
            outcome.note(f"killed {delay * 1000:.1f} ms into write {target}")
        core = folders.core_pid()
        temporaries = sorted(path.name for path in folders.preferences_folder.glob(
            "preferences.json.*") if ".damaged-" not in path.name)
        if temporaries:
            outcome.note(f"mid-write: {len(temporaries)} temporary file left")
        try:
            verdict = self.preferences_verdict(folders.preferences.read_bytes(),
                                               folders.preferences_before)
        except FileNotFoundError:
            verdict = "nothing: the file is gone"
        outcome.note(f"file holds {verdict}")
        program = self.start(folders, debug_pass=True)
        outcome.restored = self.check_restored_at_start(program, folders, outcome)
        damaged = sorted(path.name for path in folders.preferences_folder.glob("*.damaged-*"))
        if damaged and verdict in ("old", "new"):
            outcome.note(f"a .damaged- copy of a sound file: {damaged}")
        elif damaged:
            outcome.note(f"damaged copy kept: {damaged}")
        elif verdict not in ("old", "new"):
            outcome.note("no .damaged- copy of the damaged file")
        if verdict not in ("old", "new"):
            outcome.restored = False
        self.check_cores(folders, core, outcome)
        self.connect_after_restart(program, folders, outcome)
        self.close_and_check(program, folders, outcome)

    @staticmethod
    def preferences_verdict(text, before):
        """"old", "new" (a whole write: an object of texts with the same keys, each readable),
        or what is wrong."""
        if text == before:
            return "old"
        try:
            stored = json.loads(text)
        except ValueError as error:
            return f"damaged ({error})"
        old = json.loads(before)
        if not isinstance(stored, dict) or not all(isinstance(v, str) for v in stored.values()):
            return "not an object of texts"
        if set(stored) != set(old):
            return f"other keys: {sorted(stored)}"
        try:
            if not isinstance(json.loads(stored["vpn_draft"]), dict):
                return "a settings record that is not an object"
        except ValueError:
            return "an unreadable settings record"
        return "new"

    def login_restore(self, folders, outcome):
        """4: SIGKILL while connected, then the autostart entry's command, as at the next log-in."""
        core = self.kill_while_connected(folders, outcome)
        try:
            command = self.exec_line(folders.autostart)
        except (FileNotFoundError, ValueError) as failure:
            outcome.note(f"no usable autostart entry: {failure}")
            command = None
        if command is not None:
            env = {key: value for key, value in folders.env.items() if key != "DISPLAY"}
            result = subprocess.run(command, env=env, capture_output=True, text=True, timeout=20)
            if result.returncode != 0:
                outcome.note(f"--restore-proxy ended with {result.returncode}: "
                             f"{result.stderr.strip()}")
            wrong = folders.differences(folders.proxy.values())
            if wrong:
                outcome.note("not restored: " + "; ".join(wrong))
            if folders.state_file.exists():
                outcome.note("state file left")
            if folders.autostart.exists():
                outcome.note("autostart entry left")
            outcome.restored = (result.returncode == 0 and not wrong
                                and not folders.state_file.exists()
                                and not folders.autostart.exists())
        self.check_cores(folders, core, outcome)
        # A fresh start after the log-in connects.
        program = self.start(folders, debug_pass=True)
        program.wait_line("the start to finish loading", re.escape(DEBUG) + "scheduler armed")
        self.connect_after_restart(program, folders, outcome)
        self.close_and_check(program, folders, outcome)

    @staticmethod
    def exec_line(entry):
        """The Exec key of a desktop entry as a command, read as the desktop entry format says:
        the string value's escapes first, then words split at spaces outside double quotes,
        where a backslash escapes one of " ` $ \\; "%%" is a percent sign."""
        for line in entry.read_text().splitlines():
            if not line.startswith("Exec="):
                continue
            value = re.sub(r"\\(.)", lambda m: {"s": " ", "n": "\n", "t": "\t", "r": "\r"}
                           .get(m.group(1), m.group(1)), line[len("Exec="):])
            words = [word.group(0) for word in re.finditer(r'"(?:[^"\\]|\\.)*"|[^ ]+', value)]
            return [re.sub(r'\\([\\"`$])', r"\1", word[1:-1]) if word.startswith('"')
                    else word for word in (w.replace("%%", "%") for w in words)]
        raise ValueError(f"{entry} has no Exec line")

    # -- the run --

    def run_trial(self, number):
        kind = (number - 1) % len(KINDS) + 1
        folders = TrialFolders(number, self.scratch, self.template, self.base_env, self.stand_in)
        outcome = Outcome()
        started = time.monotonic()
        body = {1: self.host_killed, 2: self.core_killed, 3: self.killed_mid_write,
                4: self.login_restore}[kind]
        try:
            body(folders, outcome)
        except Exception as failure:  # the trial counts what it reached; the next one goes on
            outcome.note(f"trial broke off: {failure}")
            with open(self.artifacts / f"trial-{number:02d}-error.txt", "w") as trace:
                traceback.print_exc(file=trace)
        finally:
            for program in self.programs:
                if program.process.poll() is None:
                    program.kill()
            self.programs = []
            # Whatever this trial left behind is ended here; check_cores has counted it.
            end_processes_naming(str(folders.root))
        if folders.log.exists():
            shutil.copy(folders.log, self.artifacts / f"trial-{number:02d}-tamrel.log")
        ok = (outcome.restored and not outcome.core_left and outcome.connected_again
              and not outcome.other_failure)
        self.all_ok &= ok
        print(f"trial {number:2d} [{kind} {KINDS[kind]}] {'ok' if ok else 'FAILED'}: "
              f"restored={'yes' if outcome.restored else 'no'} "
              f"core-left={'yes' if outcome.core_left else 'no'} "
              f"connect-after={'yes' if outcome.connected_again else 'no'}; "
              f"{'; '.join(outcome.notes)} ({time.monotonic() - started:.1f} s)", flush=True)
        shutil.rmtree(folders.root, ignore_errors=True)
        return outcome

    def tear_down(self):
        for program in self.programs:
            if program.process.poll() is None:
                program.kill()
        end_processes_naming(str(self.scratch))
        for cleanup in reversed(self.cleanups):
            try:
                cleanup()
            except Exception:
                traceback.print_exc()
        shutil.rmtree(self.scratch, ignore_errors=True)

    def run(self):
        count = self.options.count
        outcomes = []
        try:
            self.set_up()
            for number in range(1, count + 1):
                outcomes.append(self.run_trial(number))
        except Exception as error:
            print(f"the trials could not run: {error}", flush=True)
            traceback.print_exc()
            return 2
        finally:
            self.tear_down()
        restored = sum(o.restored for o in outcomes)
        left = sum(o.core_left for o in outcomes)
        again = sum(o.connected_again for o in outcomes)
        print(f"crash trials: restored {restored}/{count}, core left running {left}/{count}, "
              f"connect after restart {again}/{count}", flush=True)
        return 0 if self.all_ok else 1


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("count", type=int)
    parser.add_argument("--tamrel", required=True)
    parser.add_argument("--service", required=True)
    parser.add_argument("--stand-in", required=True)
    parser.add_argument("--artifacts", required=True)
    parser.add_argument("--scratch", help="where the run keeps its files (default: a new "
                        "temporary folder)")
    parser.add_argument("--seed", type=int, default=random.SystemRandom().randrange(1 << 32))
    options = parser.parse_args()
    # A SIGTERM (or the shell's trap) still ends every process the trials started.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(3))
    return CrashTrials(options).run()


if __name__ == "__main__":
    sys.exit(main())
