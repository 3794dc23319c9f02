#!/usr/bin/python3
"""Installs the Debian package on this machine, starts Tamrel as the desktop would, removes it.

Runs as root or through sudo (apt-get), on a private X server and D-Bus session (see
run_blackbox.sh), with the black-box suite's screen and AT-SPI helpers. The machine must not have
Tamrel installed before.

  1. apt-get installs the package; the desktop entry, the icons, the AppStream data and the
     manual page are where the desktop looks for them, and /usr/bin/tamrel links to the program
     in /usr/lib/tamrel
  2. /usr/bin/tamrel started with the user's own folders maps the window titled "Tamrel" (its X
     class the desktop entry's StartupWMClass) with the sign-in card, so the application library
     was found beside the program's real path; it ends with 0 on SIGTERM
  3. apt-get remove leaves none of the package's files or folders, and the user's files are still
     there
With --xray DIR (the Xray release the package was made with), step 1 also finds the core at
/usr/lib/tamrel/xray/linux-x64/xray, executable, and runs it there: it answers "version" with the
version the package's description names.
"""

import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import traceback
from pathlib import Path

import blackbox_test as harness

StepFailed = harness.StepFailed
PROGRAM = Path("/usr/bin/tamrel")
EXPECTED = [
    "/usr/lib/tamrel/tamrel",
    "/usr/lib/tamrel/data/libapp.so",
    "/usr/lib/tamrel/data/Tamrel.png",
    "/usr/share/applications/tamrel.desktop",
    "/usr/share/metainfo/com.orvaldmoor.tamrel.metainfo.xml",
    "/usr/share/man/man1/tamrel.1.gz",
    "/usr/share/doc/tamrel/copyright",
    "/usr/share/doc/tamrel/changelog.gz",
] + [f"/usr/share/icons/hicolor/{n}x{n}/apps/tamrel.png" for n in (16, 22, 24, 32, 48, 64, 128, 256)]
CORE = Path("/usr/lib/tamrel/xray/linux-x64/xray")
CORE_FILES = [str(CORE), "/usr/share/doc/tamrel/xray/LICENSE"]


def as_root(command):
    return command if os.geteuid() == 0 else ["sudo", *command]


def apt_get(*arguments):
    env = {**os.environ, "DEBIAN_FRONTEND": "noninteractive"}
    harness.run(as_root(["apt-get", "-y", "-q", *arguments]), env=env)


def package_paths(deb):
    """Every path the package holds, folders too, as installed."""
    listing = subprocess.run(f"dpkg-deb --fsys-tarfile '{deb}' | tar -t", shell=True, check=True,
                             capture_output=True, text=True).stdout
    # Listed as "./usr/", "./usr/bin/tamrel".
    return {line[1:].rstrip("/") for line in listing.splitlines()} - {""}


def installed_paths():
    result = subprocess.run(["dpkg-query", "-L", "tamrel"], capture_output=True, text=True)
    return [line for line in result.stdout.splitlines() if line.startswith("/")]


class PackageCheck:
    def __init__(self, options):
        self.deb = Path(options.deb).resolve()
        self.xray = Path(options.xray).resolve() if options.xray else None
        self.artifacts = Path(options.artifacts).resolve()
        shutil.rmtree(self.artifacts, ignore_errors=True)
        self.artifacts.mkdir(parents=True)
        self.home = Path(tempfile.mkdtemp(prefix="tamrel-package-"))
        self.screen = None
        self.tamrel = None
        self.installed = False

    def step_1_install(self):
        if installed_paths():
            raise StepFailed("Tamrel is installed already; remove it first")
        # Folders the package shares with others (/usr/share/icons/hicolor/16x16/apps) were
        # there before; everything else of it must go with it.
        self.there_before = {path for path in package_paths(self.deb) if os.path.lexists(path)}
        apt_get("install", "--no-install-recommends", str(self.deb))
        self.installed = True
        self.paths = installed_paths()
        expected = EXPECTED + (CORE_FILES if self.xray else [])
        missing = [path for path in expected if path not in self.paths or not Path(path).exists()]
        if missing:
            raise StepFailed(f"not installed: {', '.join(missing)}")
        if not PROGRAM.is_symlink() or PROGRAM.resolve() != Path("/usr/lib/tamrel/tamrel"):
            raise StepFailed(f"{PROGRAM} does not link to /usr/lib/tamrel/tamrel")
        stray = [path for path in self.paths if "account-service" in path or "stand_in" in path]
        if stray:
            raise StepFailed(f"development tools in the package: {', '.join(stray)}")
        if self.xray:
            self.check_core()

    def check_core(self):
        """The installed core runs from where Tamrel looks for it and is the one described."""
        if (CORE.stat().st_mode & 0o777 != 0o755
                or CORE.read_bytes() != (self.xray / "xray").read_bytes()):
            raise StepFailed(f"{CORE} is not the release's xray, mode 0755")
        answer = subprocess.run([str(CORE), "version"], capture_output=True, text=True, timeout=20)
        described = subprocess.run(["dpkg-query", "-W", "-f", "${Description}", "tamrel"],
                                   capture_output=True, text=True).stdout
        match = re.match(r"Xray (\d+\.\d+\.\d+) ", answer.stdout)
        if answer.returncode != 0 or not match:
            raise StepFailed(f"the installed core did not answer \"version\": {answer.stdout!r}")
        if f"includes Xray {match.group(1)}," not in described:
            raise StepFailed(f"the description does not name Xray {match.group(1)}")
        print(f"  the installed core answers Xray {match.group(1)}", flush=True)

    def step_2_window(self):
        self.screen = harness.Screen(self.artifacts)
        for folder in ["config", "data", "runtime"]:
            (self.home / folder).mkdir(mode=0o700)
        env = {key: value for key, value in os.environ.items()
               if not key.startswith(("TAMREL_", "XDG_", "GSETTINGS_"))}
        env.update({"DISPLAY": self.screen.display, "HOME": str(self.home),
                    "XDG_CONFIG_HOME": str(self.home / "config"),
                    "XDG_DATA_HOME": str(self.home / "data"),
                    "XDG_RUNTIME_DIR": str(self.home / "runtime"),
                    "GSETTINGS_BACKEND": "memory", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
        self.tamrel = harness.Background("tamrel", [str(PROGRAM)], env, self.artifacts)
        window = harness.Window(self.screen, self.tamrel.process.pid)

        def shown(name, role):
            code = self.tamrel.process.poll()
            if code is not None:
                raise StepFailed(f"Tamrel ended with exit code {code}; see tamrel.log")
            return window.find(name, role)

        harness.wait_for("the Tamrel window", lambda: shown("Tamrel", "filler"), timeout=60)
        harness.wait_for("the sign-in card", lambda: shown("Email address", "text"))
        # The class is what the desktop entry's StartupWMClass names, so docks match the two.
        titled = self.screen.xdotool_output("search", "--onlyvisible", "--name", "^Tamrel$")
        classed = self.screen.xdotool_output("search", "--onlyvisible", "--class", "^tamrel$")
        if not set(titled.split()) & set(classed.split()):
            raise StepFailed("no mapped X window is titled \"Tamrel\" with the class \"tamrel\"")
        self.screen.shoot("installed-window")
        self.tamrel.stop(signal.SIGTERM)
        code = self.tamrel.process.returncode
        self.tamrel = None
        if code != 0:
            raise StepFailed(f"Tamrel ended with {code} on SIGTERM, not 0")
        # What a user's Tamrel keeps, besides what this run wrote: settings, the host's files,
        # and the restore at the next log-in a run that ended while connected leaves.
        for name in ["config/Orvaldmoor/Tamrel/preferences.json", "data/Tamrel/xray-client.json",
                     "config/autostart/tamrel-restore-proxy.desktop"]:
            path = self.home / name
            path.parent.mkdir(parents=True, exist_ok=True)
            if not path.exists():
                path.write_text("kept\n")
        self.user_files = [path for path in self.home.rglob("*") if path.is_file()]

    def step_3_remove(self):
        apt_get("remove", "tamrel")
        self.installed = False
        left = [path for path in package_paths(self.deb)
                if path not in self.there_before and os.path.lexists(path)]
        if left:
            raise StepFailed(f"left after removal: {', '.join(left)}")
        gone = [str(path) for path in self.user_files if not path.exists()]
        if gone:
            raise StepFailed(f"the user's files went with the package: {', '.join(gone)}")
        print(f"  the user's {len(self.user_files)} files stay", flush=True)

    def run(self):
        steps = [self.step_1_install, self.step_2_window, self.step_3_remove]
        try:
            for step in steps:
                print(f"== {step.__name__}", flush=True)
                step()
            print("PASSED: the Debian package installs, starts and goes", flush=True)
            return 0
        except Exception as error:
            print(f"FAILED: {error}", flush=True)
            traceback.print_exc()
            if self.screen:
                try:
                    self.screen.shoot("failure")
                except Exception:
                    traceback.print_exc()
            return 1
        finally:
            if self.tamrel is not None:
                self.tamrel.stop(signal.SIGKILL)
            if self.screen:
                self.screen.stop()
            if self.installed:
                subprocess.run(as_root(["apt-get", "-y", "-q", "remove", "tamrel"]),
                               check=False)
            shutil.rmtree(self.home, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--deb", required=True, help="the package to install")
    parser.add_argument("--artifacts", required=True, help="screenshots and the program's output")
    parser.add_argument("--xray", help="the Xray release folder the package was made with")
    return PackageCheck(parser.parse_args()).run()


if __name__ == "__main__":
    sys.exit(main())
