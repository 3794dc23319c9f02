#!/usr/bin/python3
"""Installs Tamrel with its Windows setup program under Wine, starts it and uninstalls it.

A fresh Wine prefix on a private X server (Xvfb), with the black-box runs' helpers. The setup runs
silently, as a software deployment tool runs it.

  1. setup.exe /S puts the program folder into %LOCALAPPDATA%\\Programs\\Tamrel, the shortcut into
     the user's Start menu and the uninstall entry (name, version, publisher, icon, the two
     uninstall commands) into HKCU, without elevation
  2. the installed Tamrel.exe maps its window titled "Tamrel"
  3. meanwhile neither a silent setup nor a silent uninstall ends it unasked: each ends with exit
     code 2 and changes nothing
  4. the uninstall started by hand asks to end Tamrel; with the keyboard's yes Tamrel closes as
     its window closes (exit code 0), and the uninstall removes the program folder, the shortcut,
     the uninstall entry, the restore at log-in in RunOnce and the start with the session in Run,
     and with its box ticked the user's settings and connection files too
  5. installed again, the silent uninstall (the entry's QuietUninstallString) removes the same
     but keeps the user's settings and connection files
With --xray DIR (the Xray release the installer was made with), step 1 also finds the release's
xray.exe in xray\\windows-x64 and its licence in licenses\\Xray-core.txt, and runs the installed
core there: it answers "version" with the version licenses\\NOTICES.txt names. The uninstalls
remove them with the program folder.
"""

import argparse
import re
import shutil
import subprocess
import sys
import time
import traceback
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
import blackbox_test as harness  # noqa: E402  the display, the waits and the failures
import windows_blackbox_test as wine_run  # noqa: E402  the Wine prefix

StepFailed = harness.StepFailed
UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tamrel"
RUN_ONCE_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\RunOnce"
RUN_ONCE_VALUE = "TamrelRestoreProxy"
RUN_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Run"
RUN_VALUE = "Tamrel"
PROGRAM_FILES = ["Tamrel.exe", "uninstall.exe", "data/app.so", "Qt6Core.dll", "Qt6Widgets.dll",
                 "libssl-3-x64.dll", "platforms/qwindows.dll", "tls/qopensslbackend.dll",
                 "translations/qtbase_ru.qm",
                 "licenses/Qt.txt", "licenses/OpenSSL.txt", "licenses/GCC-runtime.txt"]
SHORTCUT = "AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Tamrel.lnk"
TIMEOUT = 60


def wait_for(what, probe, timeout=TIMEOUT):
    return harness.wait_for(what, probe, timeout, 0.3)


class InstallerCheck:
    def __init__(self, options):
        self.setup = Path(options.setup).resolve()
        match = re.fullmatch(r"Tamrel-(.+)-setup\.exe", self.setup.name)
        if not match:
            raise SystemExit(f"{self.setup.name} is not named Tamrel-<version>-setup.exe")
        self.version = match.group(1)
        self.xray = Path(options.xray).resolve() if options.xray else None
        self.artifacts = Path(options.artifacts).resolve()
        shutil.rmtree(self.artifacts, ignore_errors=True)
        self.artifacts.mkdir(parents=True)
        self.screen = None
        self.wine = None
        self.tamrel = None

    # ---- The prefix's view ----

    def user_home(self):
        return self.wine.user_folder("AppData").parent

    def windows_path(self, path):
        """A path inside the prefix's drive C: as Windows names it."""
        relative = path.relative_to(self.wine.prefix / "drive_c")
        return "C:\\" + str(relative).replace("/", "\\")

    def program_folder(self):
        return self.user_home() / "AppData/Local/Programs/Tamrel"

    def registry(self, key):
        values = {}
        for line in self.wine.run("reg", "query", key).stdout.splitlines():
            parts = line.split(None, 2)
            if len(parts) == 3 and parts[1].startswith("REG_"):
                values[parts[0]] = parts[2].strip()
        return values

    def tamrel_window(self):
        return self.screen.xdotool_output("search", "--onlyvisible", "--name", "^Tamrel$").split()

    # ---- Steps ----

    def step_1_silent_install(self):
        result = self.wine.run(str(self.setup), "/S")
        if result.returncode != 0:
            raise StepFailed(f"setup /S ended with {result.returncode}")
        folder = self.program_folder()
        missing = [name for name in PROGRAM_FILES if not (folder / name).is_file()]
        if missing or not (folder / "xray/windows-x64").is_dir():
            raise StepFailed(f"missing in {folder}: {', '.join(missing) or 'xray/windows-x64'}")
        if not (self.user_home() / SHORTCUT).is_file():
            raise StepFailed("no Start-menu shortcut")
        if self.xray:
            self.check_core(folder)
        installed = self.windows_path(folder)
        expected = {
            "DisplayName": "Tamrel",
            "DisplayVersion": self.version,
            "Publisher": "Orvaldmoor",
            "DisplayIcon": installed + "\\Tamrel.exe,0",
            "UninstallString": f'"{installed}\\uninstall.exe"',
            "QuietUninstallString": f'"{installed}\\uninstall.exe" /S',
        }
        entry = self.registry(UNINSTALL_KEY)
        wrong = {name: entry.get(name) for name, value in expected.items()
                 if entry.get(name) != value}
        if wrong:
            raise StepFailed(f"the uninstall entry differs: {wrong}, expected {expected}")

    def check_core(self, folder):
        """The installed core is the release's, runs from where Tamrel looks for it, and is the
        one the notices name."""
        core = folder / "xray/windows-x64/xray.exe"
        shipped = [(core, "xray.exe"), (folder / "licenses/Xray-core.txt", "LICENSE")]
        for installed, released in shipped:
            if (not installed.is_file()
                    or installed.read_bytes() != (self.xray / released).read_bytes()):
                raise StepFailed(f"{installed} is not the release's {released}")
        answer = self.wine.run(str(core), "version")
        match = re.match(r"Xray (\d+\.\d+\.\d+) ", answer.stdout)
        if answer.returncode != 0 or not match:
            raise StepFailed(f"the installed core did not answer \"version\": {answer.stdout!r}")
        notices = (folder / "licenses/NOTICES.txt").read_text()
        if f"- Xray-core {match.group(1)} " not in notices:
            raise StepFailed(f"licenses\\NOTICES.txt does not name Xray-core {match.group(1)}")
        print(f"   the installed core answers Xray {match.group(1)}", flush=True)

    def step_2_start(self):
        self.output = (self.artifacts / "tamrel.out").open("w")
        self.tamrel = subprocess.Popen(
            [wine_run.WINE, str(self.program_folder() / "Tamrel.exe")], env=self.wine.env,
            stdin=subprocess.DEVNULL, stdout=self.output, stderr=subprocess.STDOUT)
        wait_for("the window titled \"Tamrel\"", self.tamrel_window)
        time.sleep(1)
        self.screen.shoot("installed-window")

    def step_3_silent_runs_leave_a_running_tamrel(self):
        # The uninstall in place (_?=), so its own exit code comes back.
        folder = self.windows_path(self.program_folder())
        for name, command in [("setup", [str(self.setup), "/S"]),
                              ("uninstall", [str(self.program_folder() / "uninstall.exe"), "/S",
                                             f"_?={folder}"])]:
            code = self.wine.run(*command).returncode
            if code != 2:
                raise StepFailed(f"the silent {name} ended with {code}, not 2, while Tamrel ran")
        if self.tamrel.poll() is not None or not self.tamrel_window():
            raise StepFailed("a silent run ended Tamrel")
        if not (self.program_folder() / "Tamrel.exe").is_file():
            raise StepFailed("the refused uninstall removed the program")

    def leave_restore_and_settings(self):
        """What a Tamrel set to start with the session that ended while connected leaves: the
        restore at the next log-in in RunOnce, the start in Run; and the user's settings and
        connection files, which are returned."""
        program = f'"{self.windows_path(self.program_folder())}\\Tamrel.exe"'
        for key, value, command in [(RUN_ONCE_KEY, RUN_ONCE_VALUE, f"{program} --restore-proxy"),
                                    (RUN_KEY, RUN_VALUE, f"{program} --minimized")]:
            self.wine.run("reg", "add", key, "/v", value, "/t", "REG_SZ", "/d", command, "/f")
            if value not in self.registry(key):
                raise StepFailed(f"{value} could not be put into {key}")
        files = [self.wine.user_folder("AppData/Roaming") / "Orvaldmoor/Tamrel/preferences.json",
                 self.wine.user_folder("AppData/Local") / "Tamrel/xray-client.json"]
        for path in files:
            path.parent.mkdir(parents=True, exist_ok=True)
            if not path.exists():
                path.write_text("{}\n")
        return files

    def check_uninstalled(self, settings, settings_kept):
        # The uninstaller runs on from a copy in the temporary folder.
        wait_for("the program folder to go", lambda: not self.program_folder().exists())
        if (self.user_home() / SHORTCUT).exists():
            raise StepFailed("the shortcut is left")
        if self.registry(UNINSTALL_KEY):
            raise StepFailed("the uninstall entry is left")
        if RUN_ONCE_VALUE in self.registry(RUN_ONCE_KEY):
            raise StepFailed("the restore at log-in is left in RunOnce")
        if RUN_VALUE in self.registry(RUN_KEY):
            raise StepFailed("the start with the session is left in Run")
        if settings_kept:
            gone = [str(path) for path in settings if not path.exists()]
            if gone:
                raise StepFailed(f"the user's files were removed: {', '.join(gone)}")
        else:
            wait_for("the user's settings and connection files to go",
                     lambda: not any(path.exists() for path in settings))

    def press_return_in(self, title, what, screenshot, before_return=()):
        window = wait_for(what, lambda: self.screen.xdotool_output(
            "search", "--onlyvisible", "--name", title).split())[0]
        time.sleep(0.5)
        self.screen.xdotool_output("windowactivate", "--sync", window)
        for key in before_return:
            self.screen.xdotool_output("key", "--window", window, key)
        time.sleep(0.3)
        self.screen.shoot(screenshot)
        self.screen.xdotool_output("key", "--window", window, "Return")

    def step_4_uninstall_by_hand_ends_tamrel_when_asked(self):
        settings = self.leave_restore_and_settings()
        uninstall = subprocess.Popen(
            [wine_run.WINE, str(self.program_folder() / "uninstall.exe")], env=self.wine.env,
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # The question's default answer is yes.
        self.press_return_in("^Tamrel Uninstall", "the question to end Tamrel", "uninstall-asks")
        try:
            code = self.tamrel.wait(60)
        except subprocess.TimeoutExpired:
            raise StepFailed("Tamrel did not end after the yes")
        self.output.close()
        self.tamrel = None
        if code != 0:
            raise StepFailed(f"Tamrel ended with {code}, not as its window closes (0)")
        # The page with the box: the box ticked with the keyboard, then the finished page's Close.
        self.press_return_in("^Tamrel Uninstall", "the uninstall's first page", "uninstall-box",
                             before_return=["Down", "space"])
        self.check_uninstalled(settings, settings_kept=False)
        self.press_return_in("^Tamrel Uninstall", "the uninstall's last page", "uninstall-done")
        uninstall.wait(TIMEOUT)

    def step_5_quiet_uninstall(self):
        self.step_1_silent_install()
        settings = self.leave_restore_and_settings()
        quiet = self.registry(UNINSTALL_KEY)["QuietUninstallString"]
        program, argument = re.fullmatch(r'"([^"]+)" (/S)', quiet).groups()
        if self.wine.run(program, argument).returncode != 0:
            raise StepFailed("the silent uninstall failed")
        self.check_uninstalled(settings, settings_kept=True)

    def run(self):
        steps = [self.step_1_silent_install, self.step_2_start,
                 self.step_3_silent_runs_leave_a_running_tamrel,
                 self.step_4_uninstall_by_hand_ends_tamrel_when_asked, self.step_5_quiet_uninstall]
        try:
            self.screen = harness.Screen(self.artifacts)
            self.wine = wine_run.Wine(self.artifacts / "wine-prefix", self.screen.display)
            for step in steps:
                print(f"== {step.__name__}", flush=True)
                start = time.monotonic()
                step()
                print(f"   passed in {time.monotonic() - start:.1f} s", flush=True)
            return 0
        except Exception as error:  # every failure ends the run with a reason and a picture
            print(f"FAILED: {error}", flush=True)
            traceback.print_exc()
            if self.screen:
                try:
                    self.screen.shoot("failure")
                except Exception:
                    pass
            return 1
        finally:
            if self.tamrel and self.tamrel.poll() is None:
                self.tamrel.kill()
            if self.wine:
                self.wine.stop()
            if self.screen:
                self.screen.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--setup", required=True, help="Tamrel-<version>-setup.exe")
    parser.add_argument("--artifacts", required=True, help="screenshots, outputs, the prefix")
    parser.add_argument("--xray", help="the Xray release folder the installer was made with")
    return InstallerCheck(parser.parse_args()).run()


if __name__ == "__main__":
    sys.exit(main())
