#!/usr/bin/python3
"""Runs the installed Windows program folder under Wine, from outside, as a person would.

A private X server (Xvfb) and a fresh Wine prefix; the development account service runs natively
on loopback with its own CA, which Tamrel trusts through --extra-ca (TLS through the OpenSSL
backend). The stand-in core takes the place of xray.exe in xray\\windows-x64, and a stand-in
wininet.dll beside Tamrel.exe keeps the per-user proxy options as Windows does (Wine's own refuses
the change notification Tamrel sends after every change, and keeps only the flag and server).

Steps, each ending with a screenshot in the artifacts folder:
  1. the window maps with the title "Tamrel"
  2. sign in with the keyboard; the session is stored DPAPI-protected, never in the clear
  3. the window closes with exit code 0
  4. the debug pass (TAMREL_DEBUG_AUTOCONNECT=1) with the stored session prints its lines on
     standard output and ends with "done."; meanwhile the WinINet proxy points at Tamrel and the
     configuration is written to %LOCALAPPDATA%\\Tamrel\\xray-client.json; afterwards the user's
     own proxy setting is back, value for value
  4b. connected, the core killed: the tray's balloon tells that the connection ended on its own,
     and the user's proxy setting is back
  5. at 150 % and 125 % scale the window's outer frame is 1920 x 1080 at (15, 15) and
     1600 x 900 at (12, 12) physical pixels (step 1 checks 1280 x 720 at (10, 10) at 100 %)
  6. connected (the restore at the next log-in waits in RunOnce), the session ends as a log-off
     ends it, the process ended as soon as the window has answered WM_ENDSESSION: by then Tamrel
     has put the user's proxy back and taken back the RunOnce entry
"""

import argparse
import glob
import os
import shutil
import signal
import subprocess
import sys
import time
import traceback
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
import blackbox_test as harness  # noqa: E402  the display, the waits and the failures

WINE = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver64"
USER = ("user@tamrel.test", "user-password-1")
INTERNET_SETTINGS = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Internet Settings"
RUN_ONCE = r"HKCU\Software\Microsoft\Windows\CurrentVersion\RunOnce"
# The user's own proxy setting before Tamrel ran: off, with a server, a bypass list and a script
# of its own remembered.
EARLIER_PROXY = {"ProxyEnable": ("REG_DWORD", "0x0"),
                 "ProxyServer": ("REG_SZ", "proxy.example:3128"),
                 "ProxyOverride": ("REG_SZ", "intranet.example;<local>"),
                 "AutoConfigURL": ("REG_SZ", "http://wpad.example/proxy.pac")}
DEBUG_PREFIX = "[TAMREL_DEBUG_AUTOCONNECT] "
TIMEOUT = 60


StepFailed = harness.StepFailed


def wait_for(what, probe, timeout=TIMEOUT, interval=0.3):
    return harness.wait_for(what, probe, timeout, interval)


def windows_path(path):
    return "Z:" + str(path).replace("/", "\\")


class Wine:
    """A fresh prefix with one wineserver for the whole run."""

    def __init__(self, prefix, display):
        shutil.rmtree(prefix, ignore_errors=True)
        prefix.mkdir(parents=True)
        self.prefix = prefix
        self.env = {**os.environ, "WINEPREFIX": str(prefix), "WINEDEBUG": "-all",
                    "DISPLAY": display}
        self.env.pop("WINEDLLOVERRIDES", None)
        # Detached from our pipes: Wine's services outlive the programs started here.
        quiet = {"stdin": subprocess.DEVNULL, "stdout": subprocess.DEVNULL,
                 "stderr": subprocess.DEVNULL}
        self.quiet = quiet
        subprocess.run([WINESERVER, "-p"], env=self.env, check=True, **quiet)
        subprocess.run([WINE, "wineboot", "-i"], env=self.env, check=True, **quiet)

    def set_dpi(self, dpi):
        """The system's scale (96 = 100 %), in force from a restart of the prefix's Wine."""
        result = self.run("reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t",
                          "REG_DWORD", "/d", str(dpi), "/f")
        if result.returncode != 0:
            raise StepFailed(f"setting the scale failed: {result.stdout}{result.stderr}")
        subprocess.run([WINESERVER, "-k"], env=self.env, check=False)
        subprocess.run([WINESERVER, "-w"], env=self.env, check=False)
        subprocess.run([WINESERVER, "-p"], env=self.env, check=True, **self.quiet)
        subprocess.run([WINE, "wineboot"], env=self.env, check=True, **self.quiet)

    def run(self, *arguments):
        return subprocess.run([WINE, *arguments], env=self.env, capture_output=True, text=True,
                              stdin=subprocess.DEVNULL, check=False)

    def user_folder(self, name):
        """A folder of the prefix's user, e.g. AppData/Roaming."""
        found = glob.glob(str(self.prefix / "drive_c" / "users" / "*" / name))
        found = [f for f in found if "/Public/" not in f]
        if not found:
            raise StepFailed(f"the Wine prefix has no user folder {name}")
        return Path(found[0])

    def internet_settings(self):
        values = {}
        result = self.run("reg", "query", INTERNET_SETTINGS)
        for line in result.stdout.splitlines():
            parts = line.split(None, 2)
            if len(parts) == 3 and parts[1].startswith("REG_"):
                values[parts[0]] = parts[2].strip()
        return values

    def set_internet_setting(self, name, kind, value):
        result = self.run("reg", "add", INTERNET_SETTINGS, "/v", name, "/t", kind, "/d", value,
                          "/f")
        if result.returncode != 0:
            raise StepFailed(f"reg add {name} failed: {result.stdout}{result.stderr}")

    def stop(self):
        subprocess.run([WINESERVER, "-k"], env=self.env, check=False)
        subprocess.run([WINESERVER, "-w"], env=self.env, check=False)


class AccountService:
    def __init__(self, binary, data, sample_folder, log_folder):
        data.mkdir(parents=True, exist_ok=True)
        subprocess.run([binary, "create-user", "--data", str(data), "--email", USER[0],
                        "--if-absent"], input=USER[1] + "\n", text=True, check=True,
                       capture_output=True)
        self.out = log_folder / "service.out"
        self.process = subprocess.Popen(
            [binary, "serve", "--data", str(data), "--port", "0",
             "--regions", str(sample_folder / "sample-regions.json"),
             "--whitelist-rules", str(sample_folder / "sample-whitelist-rules.json")],
            stdout=self.out.open("w"), stderr=(log_folder / "service.log").open("w"))

        def printed(prefix):
            for line in self.out.read_text().splitlines():
                if line.startswith(prefix):
                    return line[len(prefix):].strip()
            return None

        self.origin = wait_for("the account service", lambda: printed("Listening on "))
        self.ca_file = printed("CA certificate: ")
        self.key_file = printed("Whitelist key file: ")

    def stop(self):
        self.process.terminate()
        self.process.wait(10)


class BlackBox:
    def __init__(self, options):
        self.options = options
        self.artifacts = Path(options.artifacts).resolve()
        shutil.rmtree(self.artifacts, ignore_errors=True)
        self.artifacts.mkdir(parents=True)
        self.screen = None
        self.wine = None
        self.service = None
        self.tamrel = None

    # ---- Set-up ----

    def set_up(self):
        self.screen = harness.Screen(self.artifacts, "2560x1600")
        self.wine = Wine(self.artifacts / "wine-prefix", self.screen.display)
        self.service = AccountService(Path(self.options.account_service),
                                      self.artifacts / "service-data",
                                      Path(self.options.service_samples), self.artifacts)
        # The installed folder stays as it was built; the user puts xray.exe into a copy.
        self.program = self.artifacts / "Tamrel"
        shutil.copytree(self.options.program_folder, self.program)
        shutil.copy(self.options.stand_in_core, self.program / "xray" / "windows-x64" / "xray.exe")
        shutil.copy(self.options.stand_in_wininet, self.program / "wininet.dll")
        for name, (kind, value) in EARLIER_PROXY.items():
            self.wine.set_internet_setting(name, kind, "0" if value == "0x0" else value)

    def tamrel_options(self):
        options = [f"--account-service={self.service.origin}"]
        if self.service.ca_file:
            options.append(f"--extra-ca={windows_path(self.service.ca_file)}")
        if self.service.key_file:
            options.append(f"--whitelist-key-file={windows_path(self.service.key_file)}")
        return options

    def start_tamrel(self, name, extra_env=None):
        self.output = (self.artifacts / f"{name}.out").open("w")
        # The wininet.dll beside the program, not Wine's.
        env = {**self.wine.env, "WINEDLLOVERRIDES": "wininet=n,b", **(extra_env or {})}
        self.tamrel = subprocess.Popen(
            [WINE, str(self.program / "Tamrel.exe"), *self.tamrel_options()], env=env,
            stdin=subprocess.DEVNULL, stdout=self.output, stderr=subprocess.STDOUT)
        return wait_for("the window titled \"Tamrel\"",
                        lambda: self.screen.xdotool_output("search", "--name", "^Tamrel$").split())[0]

    def close_tamrel(self):
        window = self.screen.xdotool_output("search", "--name", "^Tamrel$").split()
        if window:
            self.screen.xdotool_output("windowactivate", "--sync", window[0])
            self.screen.xdotool_output("key", "--window", window[0], "alt+F4")
        # Wine takes about 2 s to end a process; far more under a heavily loaded machine.
        try:
            code = self.tamrel.wait(60)
        except subprocess.TimeoutExpired:
            self.tamrel.kill()
            raise StepFailed("Tamrel did not end within 60 s after its window was closed")
        self.output.close()
        return code

    def check_outer_frame(self, origin, size):
        """The window's outer frame as Windows has it (title bar and borders included)."""
        result = self.wine.run(str(Path(self.options.window_probe).resolve()), "rect", "Tamrel")
        if result.returncode != 0:
            raise StepFailed("window_probe found no window titled \"Tamrel\"")
        frame = tuple(int(v) for v in result.stdout.split())
        print(f"  outer frame: {frame[2]}x{frame[3]} at ({frame[0]}, {frame[1]})", flush=True)
        if frame != (*origin, *size):
            raise StepFailed(f"the outer frame is {frame[2]}x{frame[3]} at ({frame[0]}, "
                             f"{frame[1]}), not {size[0]}x{size[1]} at {origin}")

    def preferences(self):
        path = self.wine.user_folder("AppData/Roaming") / "Orvaldmoor" / "Tamrel" / "preferences.json"
        return path.read_text() if path.exists() else ""

    def host_data(self):
        return self.wine.user_folder("AppData/Local") / "Tamrel"

    # ---- Steps ----

    def step_1_window(self):
        window = self.start_tamrel("1-window")
        time.sleep(1)
        self.window = window
        self.screen.shoot("1-window")
        self.check_outer_frame((10, 10), (1280, 720))

    def step_2_sign_in(self):
        # Focus the window on an empty spot; the first Tab reaches the e-mail field.
        self.screen.xdotool_output("mousemove", "--window", self.window, "40", "600", "click", "1")
        time.sleep(0.5)
        self.screen.xdotool_output("key", "Tab")
        self.screen.xdotool_output("type", "--delay", "20", USER[0])
        self.screen.xdotool_output("key", "Tab")
        self.screen.xdotool_output("type", "--delay", "20", USER[1])
        self.screen.xdotool_output("key", "Tab")
        self.screen.xdotool_output("key", "space")
        wait_for("the stored session and settings", lambda: "account_session" in self.preferences()
                 and "vpn_draft" in self.preferences())
        time.sleep(2)
        self.screen.shoot("2-signed-in")
        stored = self.preferences()
        if USER[1] in stored:
            raise StepFailed("the password is in preferences.json")
        if '"token"' in stored or "accessToken" in stored:
            raise StepFailed("the session is stored in the clear")

    def step_3_close(self):
        code = self.close_tamrel()
        if code != 0:
            raise StepFailed(f"closing the window ended Tamrel with {code}, not 0")

    def switched(self):
        values = self.wine.internet_settings()
        return values if (values.get("ProxyEnable") == "0x1"
                          and "127.0.0.1" in values.get("ProxyServer", "")) else None

    def restore_at_login(self):
        return "--restore-proxy" in self.wine.run("reg", "query", RUN_ONCE).stdout

    def check_user_proxy_back(self, before):
        after = self.wine.internet_settings()
        for name, (_, value) in EARLIER_PROXY.items():
            if after.get(name) != value:
                raise StepFailed(f"{name} is {after.get(name)!r} after disconnecting, "
                                 f"not the user's {value!r} (before: {before.get(name)!r})")
        if (self.host_data() / "system-proxy-state.txt").exists():
            raise StepFailed("the proxy state file is left after the restore")
        if self.restore_at_login():
            raise StepFailed("the restore at the next log-in is still registered")

    def step_4_debug_pass(self):
        before = self.wine.internet_settings()
        self.start_tamrel("4-debug-pass", {"TAMREL_DEBUG_AUTOCONNECT": "1"})
        output_path = self.artifacts / "4-debug-pass.out"
        during = wait_for("the WinINet proxy pointing at Tamrel", self.switched)
        print(f"  while connected: ProxyServer={during['ProxyServer']}", flush=True)
        config = self.host_data() / "xray-client.json"
        wait_for("xray-client.json in %LOCALAPPDATA%\\Tamrel", config.exists)
        self.screen.shoot("4-connected")
        wait_for("the debug pass's last line",
                 lambda: DEBUG_PREFIX + "done." in output_path.read_text(), timeout=90)
        code = self.close_tamrel()
        lines = output_path.read_text()
        for expected in ["scheduler armed", "begin email=" + USER[0],
                         "connect returned isRunning=true", "diagnostic", "auto-disconnecting.",
                         "done."]:
            if DEBUG_PREFIX + expected not in lines:
                raise StepFailed(f"the debug pass did not print \"{expected}\"")
        if USER[1] in lines:
            raise StepFailed("the debug pass printed the password")
        if code != 0:
            raise StepFailed(f"Tamrel ended with {code} after the debug pass")
        self.check_user_proxy_back(before)

    def core_processes(self):
        """The Linux processes that run the copied xray.exe under Wine."""
        found = []
        for entry in Path("/proc").iterdir():
            if not entry.name.isdigit():
                continue
            try:
                command = (entry / "cmdline").read_bytes()
            except OSError:
                continue
            program = command.split(b"\0")[0].replace(b"\\", b"/")
            if program.rsplit(b"/", 1)[-1].lower() == b"xray.exe":
                found.append(int(entry.name))
        return found

    def balloons(self):
        result = self.wine.run(str(Path(self.options.window_probe).resolve()), "balloons")
        return [line for line in result.stdout.splitlines() if line.strip()]

    def step_4b_killed_core_balloon(self):
        before = self.wine.internet_settings()
        self.start_tamrel("4b-core-killed", {"TAMREL_DEBUG_AUTOCONNECT": "1"})
        wait_for("the WinINet proxy pointing at Tamrel", self.switched)
        cores = wait_for("the core under Wine", self.core_processes)
        for pid in cores:
            os.kill(pid, signal.SIGKILL)
        # The window's status poll finds the core gone within 10 s.
        shown = wait_for("the tray's balloon", lambda: [text for text in self.balloons()
                                                        if "ended on its own" in text])
        print(f"  balloon: {shown[0]!r}", flush=True)
        self.screen.shoot("4b-core-killed")
        wait_for("the user's proxy setting back", lambda: self.switched() is None)
        code = self.close_tamrel()
        if code != 0:
            raise StepFailed(f"Tamrel ended with {code} after its core was killed")
        self.check_user_proxy_back(before)

    def step_5_scaled_windows(self):
        for dpi, origin, size in [(144, (15, 15), (1920, 1080)), (120, (12, 12), (1600, 900))]:
            self.wine.set_dpi(dpi)
            self.start_tamrel(f"5-scale-{dpi}")
            time.sleep(1)
            self.screen.shoot(f"5-scale-{dpi}")
            self.check_outer_frame(origin, size)
            if self.close_tamrel() != 0:
                raise StepFailed(f"Tamrel ended with an error at {dpi} DPI")

    def step_6_session_end(self):
        self.wine.set_dpi(96)
        before = self.wine.internet_settings()
        self.start_tamrel("6-session-end", {"TAMREL_DEBUG_AUTOCONNECT": "1"})
        wait_for("the WinINet proxy pointing at Tamrel", self.switched)
        wait_for("the restore at the next log-in in RunOnce", self.restore_at_login)
        self.screen.shoot("6-connected")
        self.wine.run(str(Path(self.options.window_probe).resolve()), "end-session", "Tamrel")
        try:
            code = self.tamrel.wait(30)
        except subprocess.TimeoutExpired:
            raise StepFailed("Tamrel did not end with the session")
        self.output.close()
        # 0: Tamrel ended by itself before the probe ended it as Windows would (99; Wine's
        # loader reports that end as SIGKILL, -9).
        if code not in (0, 99, -9):
            raise StepFailed(f"Tamrel ended with {code} at the session's end")
        self.check_user_proxy_back(before)

    def run(self):
        steps = [self.step_1_window, self.step_2_sign_in, self.step_3_close,
                 self.step_4_debug_pass, self.step_4b_killed_core_balloon,
                 self.step_5_scaled_windows, self.step_6_session_end]
        failed = False
        try:
            self.set_up()
            for step in steps:
                print(f"== {step.__name__}", flush=True)
                start = time.monotonic()
                step()
                print(f"   passed in {time.monotonic() - start:.1f} s", flush=True)
        except Exception as error:  # every failure ends the run with a reason and a picture
            failed = True
            print(f"FAILED: {error}", flush=True)
            traceback.print_exc()
            if self.screen:
                try:
                    self.screen.shoot("failure")
                except Exception:
                    pass
        finally:
            self.tear_down()
        return 1 if failed else 0

    def tear_down(self):
        if self.tamrel and self.tamrel.poll() is None:
            self.tamrel.kill()
        if self.wine:
            self.wine.stop()
        if self.service:
            self.service.stop()
        if self.screen:
            self.screen.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program-folder", required=True, help="the installed program folder")
    parser.add_argument("--stand-in-core", required=True, help="the stand-in core for Windows")
    parser.add_argument("--stand-in-wininet", required=True, help="the stand-in wininet.dll")
    parser.add_argument("--window-probe", required=True, help="the window_probe.exe probe")
    parser.add_argument("--account-service", required=True, help="the development service")
    parser.add_argument("--service-samples", required=True,
                        help="the folder with sample-regions.json and sample-whitelist-rules.json")
    parser.add_argument("--artifacts", required=True, help="screenshots, outputs, the prefix")
    return BlackBox(parser.parse_args()).run()


if __name__ == "__main__":
    sys.exit(main())
