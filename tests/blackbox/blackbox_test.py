#!/usr/bin/python3
"""Drives the real Tamrel window from outside, as a person would.

Runs under a private X server (Xvfb) and a private D-Bus session (see run_blackbox.sh). Widgets
are found by their accessible names over AT-SPI and operated with real X11 input (xdotool): the
pointer clicks their middle, the keyboard types into them. Tamrel talks to the development
account service over HTTPS and starts the routing stand-in core, which sends proxied traffic to a
recording relay. Configuration, data and GSettings (keyfile backend) live in a temporary folder.

The suite's session bus has a tray host and a notification service of its own (tray_host.py),
so Tamrel shows its tray icon there and sends its notices there.

Steps, each ending with a screenshot in the artifacts folder:
  0. signed out, Settings shows the stand-in found on PATH with its version; a file that is no
     Xray is refused with the host's sentence and nothing is stored; another copy of the
     stand-in is chosen through the file dialog and stored
  1. sign in as a user with the keyboard alone (typed, Tab, Enter); the region list appears
  1b. the open region list shows each region's latency: a local listener's in milliseconds, a
     closed port's as a dash
  1c. signed in, Settings shows the chosen copy; "Use the bundled copy" gives the choice back
     and the stand-in on PATH is shown again
  1d. starting with the session turned on puts a valid autostart entry that starts this program
     with --minimized into the run's own configuration folder; turned off, it is gone
  2. connect; traffic to a whitelisted name goes through the relay, other traffic directly; the
     card names the core's version and how fast the VPN server answered the check that Tamrel
     sent through the full entry to the local web site
  3. disconnect; the user's own proxy settings are back, value for value
  3a. the tray icon's menu lists the regions with their latencies and connects; its tool tip
      names the region and its menu how fast the VPN server answered (the menu is drawn as a
      picture); the user's own connect and disconnect brought no notice
  3b. the core killed while connected: within a second the tray, the notice and the window say
      so; exactly one notice, with the host's reason
  3c. the debug pass with the stored session prints the ends of the core's logs
  3d. with a core whose server does not answer (XRAY_STAND_IN_SERVER=drop), the tunnel stays up
      and the status line warns, also after the status poll; the tray warns; exactly one notice
  3e. with a core that never starts listening, the connect waits ("Starting Xray...") and
      "Cancel connecting" ends it: "Disconnected.", no error, the user's proxy untouched
  3f. "Connect at start" turned on, Tamrel closed and started again: it connects without a
      click; the setting is turned off again
  3g. connected, the diagnostics report copied to the clipboard holds none of the run's secrets
      (session token, password, client id, REALITY key, short id, whitelist key, and the e-mail
      while it is hidden), though the core's log it quotes was given a line with the keys and ids
  4. connect, kill Tamrel with SIGKILL, start it again: the proxy is restored at start
  5. as the administrator: a create-user dialog cancelled with Escape; create a user, disable
     it; its sign-in is refused with the service's message
  6. in Russian, Persian and Chinese (--language): the sign-in card, the signed-in card, the
     region list, the users page and a dialog show none of Tamrel's English texts (screenshots
     "<language>-*.png"), Persian is mirrored; English chosen in Settings applies at once

With --gallery, the shell theme's gallery picture is kept beside the screenshots.
"""

import argparse
import base64
import hashlib
import http.server
import json
import os
import re
import resource
import secrets
import shlex
import shutil
import signal
import socket
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time
import traceback
from pathlib import Path

import pyatspi
from PIL import ImageGrab

from languages import LanguageSteps
from tray_host import TrayHost, draw_menu, find_entry
from x_clipboard import clipboard_text

WHITELISTED_NAME = "allowed.tamrel.test"
# Not on the whitelist, and resolvable everywhere: routed by address, which is not listed either.
DIRECT_NAME = "localhost"
# The connectivity check's name: resolved by nobody, as the relay takes everything to the web site.
CHECK_NAME = "connectivity.tamrel.test"
USER = ("user@tamrel.test", "user-password-1")
ADMIN = ("admin@tamrel.test", "admin-password-1")
NEW_USER = ("new.user@tamrel.test", "new-user-password-1")
REGIONS = ["Test North", "Test South"]
# Every region's REALITY public key and short id.
REALITY_PUBLIC_KEY = "cHVibGljLWtleQ"
SHORT_ID = "0123abcd"
DISABLED_MESSAGE = "This account is disabled."
START_WITH_SESSION = "Start Tamrel when I log in"
CONNECT_AT_START = "Connect when Tamrel starts"
# The service's session tokens: 32 random bytes in unpadded base64url.
TOKEN_LENGTH = 43

# The user's own proxy settings before Tamrel ever ran, in the GSettings keyfile's syntax.
EARLIER_KEYFILE = """[system/proxy]
mode='manual'
ignore-hosts=['localhost', '127.0.0.0/8', '::1', 'intranet.example']

[system/proxy/http]
host='proxy.example'
port=3128

[system/proxy/socks]
host='socks.example'
port=1081
"""
PROXY_SCHEMAS = ["org.gnome.system.proxy", "org.gnome.system.proxy.http",
                 "org.gnome.system.proxy.https", "org.gnome.system.proxy.ftp",
                 "org.gnome.system.proxy.socks"]

TIMEOUT = 30.0

DEBUG_PREFIX = "[TAMREL_DEBUG_AUTOCONNECT] "
# The dark theme's latency colours (success and danger tokens), as RGB.
LATENCY_GOOD = (0x4A, 0xDE, 0x80)
LATENCY_NO_ANSWER = (0xFC, 0xA5, 0xA5)


class StepFailed(Exception):
    pass


def wait_for(what, probe, timeout=TIMEOUT, interval=0.2, failure=StepFailed):
    """Calls probe until it returns something true, and returns that; raises `failure` when the
    time is up."""
    deadline = time.monotonic() + timeout
    while True:
        result = probe()
        if result:
            return result
        if time.monotonic() > deadline:
            raise failure(f"timed out after {timeout:.1f} s waiting for {what}")
        time.sleep(interval)


def count_near(image, colour, distance=40):
    """How many pixels of image are within distance of colour (RGB)."""
    limit = distance * distance
    return sum(1 for pixel in image.convert("RGB").getdata()
               if sum((a - b) ** 2 for a, b in zip(pixel, colour)) <= limit)


def desktop_entry_keys(path):
    """The keys of a desktop entry's [Desktop Entry] group."""
    group, keys = None, {}
    for line in path.read_text().splitlines():
        if line.startswith("[") and line.endswith("]"):
            group = line[1:-1]
        elif group == "Desktop Entry" and "=" in line and not line.startswith("#"):
            key, value = line.split("=", 1)
            keys[key.strip()] = value.strip()
    return keys


def exec_arguments(value):
    """The command line an Exec key runs: the string value's escapes undone, then its quoting,
    which reads as the shell's double quotes do."""
    escapes = {"s": " ", "n": "\n", "t": "\t", "r": "\r", "\\": "\\"}
    text = re.sub(r"\\(.)", lambda match: escapes.get(match.group(1), match.group(0)), value)
    return shlex.split(text)


def run(command, **kwargs):
    result = subprocess.run(command, capture_output=True, text=True, **kwargs)
    if result.returncode != 0:
        raise StepFailed(f"{' '.join(command)} ended with {result.returncode}: "
                         f"{result.stderr.strip()}")
    return result


# ---- Processes around Tamrel ----

def allow_core_dumps():
    """For this process and every one it starts from now on: a crash leaves a core, where
    kernel.core_pattern says (with the plain pattern "core", in the crashed process's working
    folder), as far as the hard limit allows."""
    _, hard = resource.getrlimit(resource.RLIMIT_CORE)
    resource.setrlimit(resource.RLIMIT_CORE, (hard, hard))


class Background:
    """A process whose first line of standard output with a marker is awaited. One started with
    `cores` runs in log_folder, where a core it leaves lands (see allow_core_dumps)."""

    def __init__(self, name, command, env, log_folder, marker=None, cores=False):
        self.name = name
        self.log = open(log_folder / f"{name}.log", "w")
        self.process = subprocess.Popen(
            command, env=env, stdin=subprocess.DEVNULL,
            stdout=subprocess.PIPE if marker else self.log, stderr=self.log, text=True,
            cwd=log_folder if cores else None)
        self.lines = []
        if marker:
            self.found = wait_for(f"{name} to start", lambda: self._read_until(marker), 60, 0)

    def _read_until(self, marker):
        line = self.process.stdout.readline()
        if not line:
            raise StepFailed(f"{self.name} ended before it started")
        self.lines.append(line.rstrip("\n"))
        self.log.write(line)
        self.log.flush()
        match = re.search(marker, line)
        return match.group(1) if match else None

    def stop(self, sig=signal.SIGTERM):
        if self.process.poll() is None:
            self.process.send_signal(sig)
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()


class WebServer:
    """A local web site: answers every GET with its path and remembers what it served."""

    def __init__(self):
        self.served = []
        served = self.served

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                served.append((self.headers.get("Host"), self.path))
                body = f"served {self.path}\n".encode()
                self.send_response(200)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.port = self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def stop(self):
        self.server.shutdown()


class RegionServers:
    """Where the regions' servers are, for the latency the region list shows: a listener that
    accepts (and counts) connections, and a port where nothing listens."""

    def __init__(self):
        self.accepted = 0
        self.listener = socket.create_server(("127.0.0.1", 0))
        self.answering_port = self.listener.getsockname()[1]
        with socket.create_server(("127.0.0.1", 0)) as closed:
            self.closed_port = closed.getsockname()[1]
        threading.Thread(target=self._accept, daemon=True).start()

    def _accept(self):
        while True:
            try:
                connection, _ = self.listener.accept()
            except OSError:
                return
            self.accepted += 1
            connection.close()

    def stop(self):
        self.listener.close()


def start_sample_account_service(service, data, user, env, log_folder):
    """The development account service with the sample regions and whitelist and one user, its
    files in `data`. Returns it and the arguments that point Tamrel at it."""
    run([service, "create-user", "--data", str(data), "--email", user[0]],
        input=user[1] + "\n", env=env)
    samples = Path(__file__).resolve().parents[2] / "tools" / "account-service"
    started = Background(
        "account-service",
        [service, "serve", "--data", str(data), "--port", "0", "--quiet",
         "--regions", str(samples / "sample-regions.json"),
         "--whitelist-rules", str(samples / "sample-whitelist-rules.json")],
        env, log_folder, marker=r"Listening on (https://\S+)")
    arguments = [f"--account-service={started.found}", f"--extra-ca={data / 'dev-ca.pem'}",
                 f"--whitelist-key-file={data / 'whitelist.key'}"]
    return started, arguments


# ---- The screen ----

class Screen:
    def __init__(self, artifacts, size="1600x900"):
        self.artifacts = artifacts
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{size}x24", "-nolisten",
             "tcp"], pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as displays:
            number = displays.readline().strip()
        if not number:
            raise StepFailed("Xvfb did not start")
        self.display = f":{number}"

    def grab(self):
        """The screen as it is now, kept nowhere."""
        return ImageGrab.grab(xdisplay=self.display)

    def shoot(self, name):
        path = self.artifacts / f"{name}.png"
        image = self.grab()
        image.save(path)
        print(f"  screenshot: {path}", flush=True)
        return image

    def xdotool(self, *arguments):
        run(["xdotool", *arguments], env={**os.environ, "DISPLAY": self.display})

    def click_at(self, x, y, button):
        """Moves the pointer to (x, y), waits until it is there, and clicks button. The wait
        only when the pointer is elsewhere: xdotool's "mousemove --sync" to where it is already
        waits 15 s for a motion that never comes."""
        where = dict(line.split("=", 1) for line in
                     self.xdotool_output("getmouselocation", "--shell").splitlines() if "=" in line)
        move = [] if (where.get("X"), where.get("Y")) == (str(x), str(y)) else [
            "mousemove", "--sync", str(x), str(y)]
        self.xdotool(*move, "click", button)

    def xdotool_output(self, *arguments):
        """What xdotool prints, whatever its exit code (a search that finds nothing fails)."""
        return subprocess.run(["xdotool", *arguments], env={**os.environ, "DISPLAY": self.display},
                              check=False, capture_output=True, text=True).stdout

    def stop(self):
        self.xvfb.terminate()
        self.xvfb.wait()


class Window:
    """The running Tamrel as AT-SPI sees it."""

    def __init__(self, screen, pid):
        self.screen = screen
        self.pid = pid

    def _application(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for attempt in range(2):
            for index in range(desktop.childCount):
                application = desktop.getChildAtIndex(index)
                try:
                    if application is not None and application.get_process_id() == self.pid:
                        # Children are cached; popups (menus) come and go as top-level windows.
                        application.clear_cache()
                        return application
                except Exception:
                    continue
            # The desktop's list of applications is cached too, and follows the registry's
            # events; one missed leaves a new program out of it until the list is read afresh.
            if attempt == 0:
                try:
                    desktop.clear_cache()
                except Exception:
                    return None
        return None

    @staticmethod
    def applications():
        """Name and process of every application AT-SPI lists, for a failure's message."""
        desktop = pyatspi.Registry.getDesktop(0)
        found = []
        for index in range(desktop.childCount):
            try:
                application = desktop.getChildAtIndex(index)
                found.append((application.name, application.get_process_id()))
            except Exception as error:
                found.append(("?", str(error)))
        return found

    @staticmethod
    def registry_children():
        """The registry's own list of applications on the accessibility bus, read past pyatspi's
        cache: (bus name, object path) text as gdbus prints it, or why it could not be read."""
        try:
            address = run(["gdbus", "call", "--session", "--dest", "org.a11y.Bus",
                           "--object-path", "/org/a11y/bus", "--method",
                           "org.a11y.Bus.GetAddress"]).stdout.strip()
            address = re.fullmatch(r"\('(.*)',\)", address).group(1)
            return run(["gdbus", "call", "--address", address, "--dest",
                        "org.a11y.atspi.Registry", "--object-path",
                        "/org/a11y/atspi/accessible/root", "--method",
                        "org.a11y.atspi.Accessible.GetChildren"]).stdout.strip()
        except Exception as error:
            return f"unreadable: {error}"

    @staticmethod
    def _showing(node):
        try:
            states = node.getState()
            return states.contains(pyatspi.STATE_SHOWING) and states.contains(
                pyatspi.STATE_VISIBLE)
        except Exception:
            return False

    def nodes(self, root=None):
        """Every showing node under root (the whole window when None), depth first."""
        root = root or self._application()
        if root is None:
            return []
        found = []

        def walk(node):
            try:
                for index in range(node.childCount):
                    child = node.getChildAtIndex(index)
                    if child is not None and self._showing(child):
                        found.append(child)
                        walk(child)
            except Exception:
                pass  # the tree changes while it is read; the caller asks again

        walk(root)
        return found

    def find(self, name, role=None, root=None, contains=False):
        for node in self.nodes(root):
            try:
                text = node.name or ""
                if (name in text if contains else text == name) and (
                        role is None or node.getRoleName() == role):
                    return node
            except Exception:
                continue
        return None

    def wait(self, name, role=None, root=None, contains=False, timeout=TIMEOUT):
        described = f'"{name}"' + (f" ({role})" if role else "")
        return wait_for(described, lambda: self.find(name, role, root, contains), timeout)

    def wait_gone(self, name, role=None, timeout=TIMEOUT):
        wait_for(f'"{name}" to go away', lambda: self.find(name, role) is None, timeout)

    def click(self, node):
        self.scroll_into_view(node)
        extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        if extents.width <= 0 or extents.height <= 0:
            raise StepFailed(f'"{node.name}" has no area on the screen')
        x = extents.x + extents.width // 2
        y = extents.y + extents.height // 2
        # As a person waits for a notice over it to go.
        wait_for(f'"{node.name}" to be uncovered', lambda: self.lying_over(node, x, y) is None)
        self.screen.click_at(x, y, "1")

    def lying_over(self, node, x, y):
        """What the window draws over node at (x, y), such as a notice of the message bar: a
        named node after it in the tree, not one of its own parts. None when nothing does."""
        after = False
        for other in self.nodes():
            if other == node:
                after = True
                continue
            try:
                if not after or not other.name:
                    continue
                extents = other.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                if not (extents.x <= x < extents.x + extents.width and
                        extents.y <= y < extents.y + extents.height):
                    continue
                part = other.parent
                while part is not None and part != node:
                    part = part.parent
                if part is None:
                    return other
            except Exception:
                continue
        return None

    @staticmethod
    def shown_area(node):
        """Where node can show, as (top, bottom): the overlap of the areas of its ancestors that
        cut off part of what they hold, as a scrolled view's viewport does."""
        top, bottom = float("-inf"), float("inf")
        inner = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        ancestor = node.parent
        while ancestor is not None:
            try:
                if ancestor.getRoleName() == "application":
                    break
                extents = ancestor.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            except Exception:
                break
            if extents.width > 0 and extents.height > 0:
                if extents.y > inner.y or \
                        extents.y + extents.height < inner.y + inner.height:
                    top = max(top, extents.y)
                    bottom = min(bottom, extents.y + extents.height)
                inner = extents
            ancestor = ancestor.parent
        return top, bottom

    def scroll_into_view(self, node):
        """Turns the wheel over the view that holds node, as a person would, until node's middle
        shows in it."""
        window = self.find("Tamrel", "filler").queryComponent().getExtents(
            pyatspi.DESKTOP_COORDS)
        for _ in range(40):
            extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            centre = extents.y + extents.height // 2
            top, bottom = self.shown_area(node)
            top, bottom = max(top, window.y), min(bottom, window.y + window.height)
            if top < centre < bottom:
                return
            wheel = "5" if centre >= bottom else "4"
            middle = (extents.x + extents.width // 2, (top + bottom) // 2)
            self.screen.click_at(*middle, wheel)
            time.sleep(0.1)
        raise StepFailed(f'"{node.name}" cannot be scrolled into view')

    def press(self, name, role="push button", root=None):
        self.click(self.wait(name, role, root))

    def turn(self, name, on):
        """Clicks the check box `name` from the other state to `on`, once it can be used, and
        waits until it reads so."""
        box = self.wait(name, "check box")
        wait_for(f'"{name}" to be usable',
                 lambda: box.getState().contains(pyatspi.STATE_SENSITIVE))
        wanted = "on" if on else "off"
        if box.getState().contains(pyatspi.STATE_CHECKED) == on:
            raise StepFailed(f'"{name}" is {wanted} already')
        self.click(box)
        wait_for(f'"{name}" to read {wanted}',
                 lambda: box.getState().contains(pyatspi.STATE_CHECKED) == on)

    def fill(self, name, text):
        field = wait_for(f'the field "{name}"',
                         lambda: self.find(name, "text") or self.find(name, "password text"))
        self.click(field)
        self.screen.xdotool("key", "--clearmodifiers", "ctrl+a", "BackSpace")
        self.screen.xdotool("type", "--delay", "15", text)

    def dump(self, path):
        """The whole tree, hidden nodes too, for a failure report."""
        lines = []

        def walk(node, depth):
            try:
                try:
                    extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                    area = f"({extents.x},{extents.y} {extents.width}x{extents.height})"
                except Exception:
                    area = ""
                shown = "" if self._showing(node) else " hidden"
                lines.append("  " * depth + f"{node.getRoleName()} {node.name!r} {area}{shown}")
                for index in range(node.childCount):
                    child = node.getChildAtIndex(index)
                    if child is not None:
                        walk(child, depth + 1)
            except Exception as error:
                lines.append("  " * depth + f"? {error!r}")

        application = self._application()
        if application is not None:
            walk(application, 0)
        path.write_text("\n".join(lines) + "\n")


# ---- The user's proxy settings ----

class ProxySettings:
    def __init__(self, config_home, env):
        self.keyfile = config_home / "glib-2.0" / "settings" / "keyfile"
        self.env = env

    def seed(self, text):
        self.keyfile.parent.mkdir(parents=True, exist_ok=True)
        self.keyfile.write_text(text)

    def values(self):
        """Every proxy key as `gsettings get` prints it."""
        result = {}
        for schema in PROXY_SCHEMAS:
            keys = run(["gsettings", "list-keys", schema], env=self.env).stdout.split()
            for key in sorted(keys):
                result[f"{schema} {key}"] = run(["gsettings", "get", schema, key],
                                                env=self.env).stdout.strip()
        return result

    def keyfile_value(self, group, key):
        if not self.keyfile.exists():
            return None
        current = None
        for line in self.keyfile.read_text().splitlines():
            if line.startswith("[") and line.endswith("]"):
                current = line[1:-1]
            elif current == group and line.startswith(key + "="):
                return line[len(key) + 1:]
        return None

    def tamrel_endpoint(self):
        """The SOCKS endpoint from the keyfile while Tamrel's proxy is on, else None."""
        if self.keyfile_value("system/proxy", "mode") != "'manual'":
            return None
        host = self.keyfile_value("system/proxy/socks", "host")
        port = self.keyfile_value("system/proxy/socks", "port")
        if host != "'127.0.0.1'" or port is None:
            return None
        return f"127.0.0.1:{int(port)}"


# ---- The suite ----

class Suite:
    def __init__(self, options):
        self.options = options
        self.artifacts = Path(options.artifacts)
        shutil.rmtree(self.artifacts, ignore_errors=True)
        self.artifacts.mkdir(parents=True)
        if options.gallery:
            shutil.copy(options.gallery, self.artifacts / "shell-theme-gallery.png")
        self.root = Path(tempfile.mkdtemp(prefix="tamrel-blackbox-"))
        self.cleanups = []
        self.tamrel = None
        self.window = None

    # -- set-up --

    def set_up(self):
        root = self.root
        allow_core_dumps()
        for folder in ["config", "data", "service", "bin", "runtime"]:
            (root / folder).mkdir(mode=0o700)
        base_env = {key: value for key, value in os.environ.items()
                    if not key.startswith(("TAMREL_", "XDG_", "GSETTINGS_"))}
        self.screen = Screen(self.artifacts)
        self.cleanups.append(self.screen.stop)
        # Before Tamrel starts: it looks for a tray once.
        self.tray_host = TrayHost()
        self.cleanups.append(self.tray_host.stop)
        print(f"X server {self.screen.display}, files in {root}", flush=True)

        # The development service with a user, an administrator, two regions and a whitelist.
        # The first region's server answers on a local port, the second's port is closed.
        self.region_servers = RegionServers()
        self.cleanups.append(self.region_servers.stop)
        server_ports = dict(zip(REGIONS, [self.region_servers.answering_port,
                                          self.region_servers.closed_port]))
        service = self.options.service
        data = root / "service"
        key_file = data / "whitelist.key"
        key_file.write_text(base64.b64encode(secrets.token_bytes(32)).decode())
        self.whitelist_key = key_file.read_text()
        self.accounts = data / "accounts.sqlite3"
        (data / "regions.json").write_text(json.dumps({"regions": [
            {"id": f"test-{label.split()[1].lower()}", "label": label,
             "address": "127.0.0.1", "port": server_ports[label],
             "flow": "xtls-rprx-vision", "password": REALITY_PUBLIC_KEY, "shortId": SHORT_ID,
             "serverName": "www.tamrel.test", "fingerprint": "chrome", "security": "reality",
             "network": "tcp"} for label in REGIONS]}))
        (data / "whitelist.json").write_text(json.dumps({"rules": [
            {"type": "domain", "value": WHITELISTED_NAME},
            {"type": "cidr", "value": "10.0.0.0/8"}]}))
        for command, (email, password) in [("create-user", USER), ("create-admin", ADMIN)]:
            run([service, command, "--data", str(data), "--email", email],
                input=password + "\n", env=base_env)
        self.service = Background(
            "account-service",
            [service, "serve", "--data", str(data), "--port", "0", "--regions",
             str(data / "regions.json"), "--whitelist-rules", str(data / "whitelist.json"),
             "--whitelist-key-file", str(key_file)],
            base_env, self.artifacts, marker=r"Listening on (https://\S+)")
        self.cleanups.append(self.service.stop)

        # Where proxied traffic ends: a relay that records it, in front of a local web site.
        self.web = WebServer()
        self.cleanups.append(self.web.stop)
        self.relay_record = root / "relay-record.jsonl"
        self.relay = Background(
            "recording-relay",
            [self.options.relay, "--target", f"127.0.0.1:{self.web.port}", "--record",
             str(self.relay_record)], base_env, self.artifacts, marker=r"Listening on (\S+)")
        self.cleanups.append(self.relay.stop)

        # The routing stand-in core, found on PATH as "xray"; and a second copy elsewhere, for
        # the settings to choose.
        (root / "bin" / "xray").symlink_to(Path(self.options.stand_in).resolve())
        (root / "chosen").mkdir(mode=0o700)
        self.chosen_core = root / "chosen" / "xray-copy"
        shutil.copy(Path(self.options.stand_in).resolve(), self.chosen_core)
        self.cleanups.append(self.stop_stray_cores)

        self.env = {
            **base_env,
            "DISPLAY": self.screen.display,
            "PATH": f"{root / 'bin'}:{base_env.get('PATH', '/usr/bin:/bin')}",
            "XDG_CONFIG_HOME": str(root / "config"),
            "XDG_DATA_HOME": str(root / "data"),
            "XDG_RUNTIME_DIR": str(root / "runtime"),
            "GSETTINGS_BACKEND": "keyfile",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "XRAY_STAND_IN_UPSTREAM": self.relay.found,
            # The check after each connect reaches the local web site through the tunnel.
            "TAMREL_CONNECTIVITY_CHECK_URLS": ",".join(
                [f"http://{CHECK_NAME}:{self.web.port}"] * 2),
        }
        self.arguments = [f"--account-service={self.service.found}",
                          f"--extra-ca={data / 'dev-ca.pem'}",
                          f"--whitelist-key-file={key_file}"]
        self.proxy = ProxySettings(root / "config", self.env)
        self.proxy.seed(EARLIER_KEYFILE)
        self.earlier = self.proxy.values()
        self.access_log = root / "data" / "Tamrel" / "xray-access.log"
        self.preferences = root / "config" / "Orvaldmoor" / "Tamrel" / "preferences.json"

    def stop_stray_cores(self):
        # A core whose host was killed outlives it; it is ours by its path.
        for core in [self.root / "bin" / "xray", self.root / "chosen" / "xray-copy"]:
            subprocess.run(["pkill", "-KILL", "-f", str(core)])

    def start_tamrel(self, name, extra_env=None, extra_arguments=()):
        self.tamrel = Background(name, [self.options.tamrel, *self.arguments, *extra_arguments],
                                 {**self.env, **(extra_env or {})}, self.artifacts, cores=True)
        self.window = Window(self.screen, self.tamrel.process.pid)

        def window_shown():
            code = self.tamrel.process.poll()
            if code is not None:
                raise StepFailed(f"Tamrel ended with exit code {code} before its window showed; "
                                 f"see {name}.log")
            return self.window.find("Tamrel", "filler")

        try:
            wait_for("the Tamrel window", window_shown, timeout=60)
        except StepFailed as failure:
            running = self.tamrel.process.poll() is None
            if running:
                self.record_threads(name)
            raise StepFailed(f"{failure}; Tamrel (process {self.tamrel.process.pid}) is "
                             f"{'running' if running else 'gone'}, "
                             f"AT-SPI knows {self.window.applications()}, the registry lists "
                             f"{self.window.registry_children()}") from failure

    def record_threads(self, name):
        """Where each of Tamrel's threads is now (gdb), beside its log: a start that hangs shows
        what it waits for."""
        path = self.artifacts / f"{name}-threads.txt"
        try:
            result = subprocess.run(["gdb", "-batch", "-p", str(self.tamrel.process.pid), "-ex",
                                     "thread apply all bt"], capture_output=True, text=True,
                                    check=False, timeout=120)
        except (OSError, subprocess.TimeoutExpired) as error:
            print(f"  no threads recorded: {error}", flush=True)
            return
        path.write_text(result.stdout + result.stderr)
        print(f"  threads: {path}", flush=True)

    def close_tamrel(self):
        if self.tamrel is not None:
            self.tamrel.stop()
            code = self.tamrel.process.returncode
            self.tamrel = None
            if code != 0:
                ended = (f"signal {signal.Signals(-code).name}" if code < 0
                         else f"exit code {code}")
                raise StepFailed(f"Tamrel ended with {ended} when closed; a core, if the "
                                 f"system's core pattern keeps one, is in {self.artifacts}")

    def tear_down(self):
        for cleanup in reversed(self.cleanups):
            try:
                cleanup()
            except Exception:
                traceback.print_exc()
        shutil.rmtree(self.root, ignore_errors=True)

    # -- common moves --

    def sign_in(self, account):
        email, password = account
        window = self.window
        window.wait("Sign in", "push button")
        window.fill("Email address", email)
        window.fill("Password", password)
        window.press("Sign in")

    def sign_in_with_keys(self, account):
        """Signs in as a person at the keyboard does: the e-mail typed, Tab, the password, Enter."""
        email, password = account
        window = self.window
        window.wait("Sign in", "push button")
        window.fill("Email address", email)
        self.screen.xdotool("key", "Tab")
        self.screen.xdotool("type", "--delay", "15", password)
        self.screen.xdotool("key", "Return")

    def sign_out(self):
        self.window.press("Sign out")
        self.window.wait("Sign in", "push button")

    def relay_destinations(self):
        if not self.relay_record.exists():
            return []
        return [json.loads(line)["destination"]
                for line in self.relay_record.read_text().splitlines() if line]

    def access_log_lines(self):
        return self.access_log.read_text().splitlines() if self.access_log.exists() else []

    def curl(self, endpoint, url):
        return run(["curl", "--silent", "--show-error", "--max-time", "10", "--noproxy", "",
                    "--socks5-hostname", endpoint, url], env=self.env).stdout

    def open_settings(self):
        self.window.press("Settings")
        return self.window.wait("Xray program")

    def close_settings(self):
        self.window.press("Close")
        self.window.wait_gone("Xray program")

    def stored_draft(self):
        """The stored settings record, as its JSON members."""
        stored = json.loads(self.preferences.read_text()) if self.preferences.exists() else {}
        return json.loads(stored.get("vpn_draft", "{}"))

    def stored_core(self):
        """The Xray program the stored settings record names ("" for none)."""
        return self.stored_draft().get("xrayBinaryPath", "")

    def service_records(self, query, *parameters):
        """Rows of the development service's account database, read beside the running
        service."""
        with sqlite3.connect(f"file:{self.accounts}?mode=ro", uri=True) as database:
            return database.execute(query, parameters).fetchall()

    def choose_core(self, path):
        """Picks path in the file dialog of "Choose…": typed into its file name, then Enter."""
        window = self.window
        window.press("Choose…")
        window.wait("Choose the Xray program")
        window.fill("File name", str(path))
        self.screen.xdotool("key", "Return")
        window.wait_gone("Choose the Xray program")

    # -- steps --

    def step_0_settings_signed_out(self):
        self.start_tamrel("tamrel-1")
        window = self.window
        window.wait("Sign in", "push button")
        self.open_settings()
        on_path = str(self.root / "bin" / "xray")
        window.wait(on_path)
        window.wait("Version 25.4.30, found by Tamrel", contains=True)
        self.screen.shoot("0a-settings-signed-out")

        # Not an Xray: the host's version check refuses it, and nothing is stored.
        self.choose_core("/bin/true")
        window.wait("The chosen file is not used. /bin/true does not look like Xray",
                    contains=True)
        window.wait(on_path)
        if self.stored_core() != "":
            raise StepFailed(f"a refused file was stored: {self.stored_core()!r}")
        self.screen.shoot("0b-settings-refused")

        self.choose_core(self.chosen_core)
        window.wait(str(self.chosen_core))
        window.wait("Version 25.4.30, chosen here.")
        wait_for("the choice to be stored",
                 lambda: self.stored_core() == str(self.chosen_core), timeout=5)
        self.screen.shoot("0c-settings-chosen")
        self.close_settings()

    def step_1_sign_in(self):
        self.sign_in_with_keys(USER)
        window = self.window
        selector = window.wait("Server region")
        wait_for("the regions to load", lambda: selector.description in REGIONS)
        # Menus are popups, which the accessibility tree leaves out: each region is chosen with
        # the keyboard from the open list and read back from the selector.
        for position, region in reversed(list(enumerate(REGIONS))):
            window.click(selector)
            time.sleep(0.5)
            if position == 1:
                self.screen.shoot("1-signed-in-region-list")
            self.screen.xdotool("key", *["Down"] * (position + 1), "Return")
            wait_for(f"{region} to be chosen", lambda: selector.description == region)

    def step_1b_region_latency(self):
        window = self.window
        selector = window.wait("Server region")
        accepted_before = self.region_servers.accepted
        window.click(selector)
        wait_for("the region list to measure the answering server",
                 lambda: self.region_servers.accepted > accepted_before, timeout=10)
        # The closed port refuses at once; a moment for the menu to show both results.
        time.sleep(1.0)
        image = self.screen.shoot("1b-region-latency")
        extents = selector.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        # The menu opens under the selector, one 48-pixel row per region.
        menu = image.crop((extents.x, extents.y + extents.height,
                           extents.x + extents.width,
                           extents.y + extents.height + 24 + 48 * len(REGIONS)))
        for what, colour in [("a latency in milliseconds", LATENCY_GOOD),
                             ("a dash for the closed port", LATENCY_NO_ANSWER)]:
            if count_near(menu, colour) < 3:
                raise StepFailed(f"the open region list shows no {what} in its colour {colour}")
        # Closed without a choice: the region stays as it was.
        chosen = selector.description
        self.screen.xdotool("key", "Escape")
        time.sleep(0.5)
        if selector.description != chosen:
            raise StepFailed(f"closing the list changed the region to {selector.description!r}")

    def step_1c_settings_signed_in(self):
        window = self.window
        self.open_settings()
        window.wait(str(self.chosen_core))
        window.wait("Version 25.4.30, chosen here.")
        window.press("Use the bundled copy")
        window.wait(str(self.root / "bin" / "xray"))
        window.wait("Version 25.4.30, found by Tamrel", contains=True)
        wait_for("the choice to be cleared", lambda: self.stored_core() == "", timeout=5)
        self.screen.shoot("1c-settings-bundled-copy")
        self.close_settings()

    def step_1d_start_with_session(self):
        window = self.window
        entry = self.root / "config" / "autostart" / "tamrel.desktop"
        program = str(Path(self.options.tamrel).resolve())
        self.open_settings()
        window.turn(START_WITH_SESSION, True)
        wait_for("the autostart entry", entry.exists, timeout=5)
        keys = desktop_entry_keys(entry)
        if keys.get("Type") != "Application" or keys.get("TryExec") != program or \
                exec_arguments(keys.get("Exec", "")) != [program, "--minimized"]:
            raise StepFailed(f"the autostart entry does not start {program} --minimized: {keys}")
        run(["desktop-file-validate", str(entry)])
        self.screen.shoot("1d-start-with-session-on")
        window.turn(START_WITH_SESSION, False)
        wait_for("the autostart entry to go", lambda: not entry.exists(), timeout=5)
        self.close_settings()

    def step_2_connect(self):
        self.window.press("Connect")
        endpoint = wait_for("the proxy to point at Tamrel", self.proxy.tamrel_endpoint)
        self.window.wait("Disconnect")
        self.window.wait("Xray 25.4.30")
        self.window.wait("VPN server answered in ", contains=True)
        port = self.web.port
        check = f"{CHECK_NAME}:{port}"
        if (check, "/generate_204") not in self.web.served:
            raise StepFailed(f"the check did not reach the web site: {self.web.served}")
        through = f"http://{WHITELISTED_NAME}:{port}/through-the-tunnel"
        direct = f"http://{DIRECT_NAME}:{port}/direct"
        if self.curl(endpoint, through) != "served /through-the-tunnel\n":
            raise StepFailed("the whitelisted request did not reach the web site")
        if self.curl(endpoint, direct) != "served /direct\n":
            raise StepFailed("the direct request did not reach the web site")
        # Each connection is recorded once it has ended, in no set order.
        expected = sorted([check, f"{WHITELISTED_NAME}:{port}"])
        try:
            wait_for("the relay's record", lambda: sorted(self.relay_destinations()) == expected,
                     5)
        except StepFailed:
            raise StepFailed(f"the relay carried {self.relay_destinations()}, expected only the "
                             "check and the whitelisted name") from None
        log = self.access_log_lines()
        routes = {
            f"tcp:{check} [full-vpn-socks -> proxy]": "check",
            f"tcp:{WHITELISTED_NAME}:{port} [split-socks -> proxy]": "whitelisted",
            f"tcp:{DIRECT_NAME}:{port} [split-socks -> direct]": "direct"}
        for route, what in routes.items():
            if not any(line.endswith(route) for line in log):
                raise StepFailed(f"the access log has no {what} line ending in {route!r}: {log}")
        self.screen.shoot("2-connected")

    def step_3_disconnect(self):
        self.window.press("Disconnect")
        self.window.wait("Connect")
        wait_for("the user's proxy settings to come back",
                 lambda: self.proxy.values() == self.earlier)
        self.screen.shoot("3-disconnected")

    def tray_item(self):
        """The tray icon of the Tamrel running now."""
        return wait_for("Tamrel's tray icon", self.tray_host.latest_item)

    def wait_tool_tip(self, item, expected):
        wait_for(f"the tray's tool tip to read {expected!r}",
                 lambda: self.tray_host.tool_tip(item) == expected)

    def tray_menu(self, item, picture):
        """The tray's menu, drawn into the artifacts folder as it is now."""
        layout = self.tray_host.menu_layout(item)
        draw_menu(layout, self.artifacts / f"{picture}.png")
        print(f"  menu picture: {self.artifacts / picture}.png", flush=True)
        return layout

    def tray_entry(self, layout, label):
        entry = find_entry(layout, label)
        if entry is None:
            raise StepFailed(f"the tray menu has no entry {label!r}: {layout}")
        return entry

    def step_3a_tray_connects(self):
        item = self.tray_item()
        self.wait_tool_tip(item, "Tamrel — Disconnected")
        layout = self.tray_menu(item, "3a-tray-menu-disconnected")
        regions = self.tray_entry(layout, "Server region")["children"]
        labels = [entry.get("label") for entry in regions]
        chosen = [label for label, entry in zip(labels, regions)
                  if entry.get("toggle-state") == 1]
        # Each region with the latency step 1b measured: the listener's in ms, the closed
        # port's as a dash.
        if len(labels) != len(REGIONS) or len(chosen) != 1 or \
                not re.fullmatch(rf"{REGIONS[0]} · \d+ ms", labels[0]) or \
                labels[1] != f"{REGIONS[1]} · —" or chosen[0] != labels[0]:
            raise StepFailed(f"the tray's regions are {regions}, expected {REGIONS} with their "
                             f"latencies and {REGIONS[0]} chosen")
        connect = self.tray_entry(layout, "Connect")
        if not connect.get("enabled", True):
            raise StepFailed("the tray's Connect is disabled while signed in")
        self.tray_host.click(item, connect)
        self.wait_tool_tip(item, f"Tamrel — Connected ({REGIONS[0]})")
        wait_for("the proxy to point at Tamrel", self.proxy.tamrel_endpoint)
        self.window.wait("Disconnect")
        layout = self.tray_menu(item, "3a-tray-menu-connected")
        self.tray_entry(layout, "Disconnect")
        answers = [entry for entry in layout["children"]
                   if re.fullmatch(r"VPN server answered in [\d,]+ ms", entry.get("label", ""))
                   and entry.get("visible", True)]
        if len(answers) != 1 or answers[0].get("enabled", True):
            raise StepFailed(f"the tray's menu does not say, once and disabled, how fast the VPN "
                             f"server answered: {layout}")
        if any(entry.get("enabled", True)
               for entry in self.tray_entry(layout, "Server region")["children"]):
            raise StepFailed("the tray offers another region while connected")
        if self.tray_host.notices():
            raise StepFailed(f"notices for what the user did: {self.tray_host.notices()}")
        self.screen.shoot("3a-connected-from-tray")

    def step_3b_killed_core_told_once(self):
        item = self.tray_item()
        children = subprocess.run(["pgrep", "-P", str(self.tamrel.process.pid)],
                                  capture_output=True, text=True).stdout.split()
        cores = [int(pid) for pid in children
                 if Path(f"/proc/{pid}/cmdline").read_bytes().split(b"\0")[0].endswith(b"xray")]
        if len(cores) != 1:
            raise StepFailed(f"expected one core under Tamrel, found {cores}")
        os.kill(cores[0], signal.SIGKILL)
        killed_at = time.monotonic()
        # The host tells the window at once, not at the next status poll: the tray and the notice
        # follow within a second (the window's button too; finding it over AT-SPI takes a while
        # of its own).
        wait_for("the tray to say disconnected",
                 lambda: self.tray_host.tool_tip(item).startswith("Tamrel — Disconnected: "),
                 timeout=1.0, interval=0.05)
        wait_for("a notice", self.tray_host.notices,
                 timeout=max(0.0, killed_at + 1.0 - time.monotonic()), interval=0.05)
        print(f"tray and notice changed {1000 * (time.monotonic() - killed_at):.0f} ms after "
              "the kill")
        self.window.wait("Connect", timeout=3.0)
        wait_for("the user's proxy settings to come back",
                 lambda: self.proxy.values() == self.earlier)
        # Two more polls: still the one notice.
        time.sleep(21)
        notices = self.tray_host.notices()
        if len(notices) != 1:
            raise StepFailed(f"expected exactly one notice, got {notices}")
        application, summary, body = notices[0]
        if (application, summary) != ("Tamrel", "Tamrel disconnected") or \
                "ended on its own: " not in body:
            raise StepFailed(f"the notice reads {notices[0]}")
        self.screen.shoot("3b-core-killed")

    def step_3c_debug_pass_prints_core_logs(self):
        # Started again with the stored session and the pass asked for; its probes stay local.
        self.close_tamrel()
        local = f"http://127.0.0.1:{self.web.port}"
        name = "tamrel-debug-pass"
        self.start_tamrel(name, {"TAMREL_DEBUG_AUTOCONNECT": "1",
                                 "TAMREL_CONNECTIVITY_CHECK_URLS": f"{local},{local}"})
        output = self.artifacts / f"{name}.log"
        wait_for("the debug pass's last line",
                 lambda: DEBUG_PREFIX + "done." in output.read_text(errors="replace"),
                 timeout=90)
        self.window.wait("Connect")
        lines = output.read_text(errors="replace").splitlines()
        self.screen.shoot("3c-debug-pass-done")
        # A log's text comes in blocks of 900 characters, one line each: joined, nothing is cut.
        # The error log holds the core's start line; the access log the connections of step 2.
        whole = "".join(lines)
        expected = [DEBUG_PREFIX + "diagnostic logs:", "---- xray-error.log (",
                    "[Warning] core: Xray stand-in started", "---- xray-access.log (",
                    f"accepted tcp:{WHITELISTED_NAME}:{self.web.port} [split-socks -> proxy]"]
        for text in expected:
            if text not in whole:
                raise StepFailed(f"the debug pass did not print {text!r}; see {name}.log")
        if any("does not offer" in line for line in lines):
            raise StepFailed("the debug pass says the program does not offer its logs")
        if USER[1] in whole:
            raise StepFailed("the debug pass printed the password")

    def step_3d_server_does_not_answer(self):
        self.close_tamrel()
        notices_before = len(self.tray_host.notices())
        earlier_item = self.tray_host.latest_item()
        self.start_tamrel("tamrel-server-drops", {"XRAY_STAND_IN_SERVER": "drop"})
        window = self.window
        item = wait_for("the new Tamrel's tray icon",
                        lambda: self.tray_host.latest_item() != earlier_item
                        and self.tray_host.latest_item())
        window.press("Connect")
        warning = "Connected, but the VPN server did not answer: "
        window.wait(warning, contains=True)
        window.wait("Disconnect", "push button")
        self.wait_tool_tip(item, f"Tamrel — Connected ({REGIONS[0]}), but the VPN server did "
                                 "not answer")
        if self.proxy.tamrel_endpoint() is None:
            raise StepFailed("the tunnel did not stay up for a server that does not answer")
        self.screen.shoot("3d-server-does-not-answer")
        # The status poll keeps the warning, and tells nothing more.
        time.sleep(11)
        window.wait(warning, contains=True, timeout=1)
        notices = self.tray_host.notices()[notices_before:]
        if len(notices) != 1 or notices[0][1] != "VPN server not answering":
            raise StepFailed(f"expected one notice that the server does not answer, got "
                             f"{notices}")
        window.press("Disconnect")
        window.wait("Connect", "push button")

    def step_3e_disconnect_ends_a_slow_start(self):
        self.close_tamrel()
        self.start_tamrel("tamrel-core-never-listens", {"XRAY_STAND_IN_NEVER_LISTEN": "1"})
        window = self.window
        window.press("Connect")
        window.wait("Starting Xray...")
        self.screen.shoot("3e-waiting-for-the-core")
        window.press("Cancel connecting")
        window.wait("Disconnected.")
        window.wait("Connect", "push button")
        if window.find("cancelled", contains=True) is not None:
            raise StepFailed("the ended start was reported as an error")
        if self.proxy.values() != self.earlier:
            raise StepFailed("the proxy changed for a core that never accepted a connection")
        self.screen.shoot("3e-start-ended")

    def step_3f_connect_at_start(self):
        self.open_settings()
        self.window.turn(CONNECT_AT_START, True)
        wait_for("the choice to be stored",
                 lambda: self.stored_draft().get("connectAtStart") is True, timeout=5)
        self.close_settings()
        self.close_tamrel()
        self.start_tamrel("tamrel-connect-at-start")
        window = self.window
        wait_for("the proxy to point at Tamrel", self.proxy.tamrel_endpoint)
        window.wait("Disconnect", "push button")
        window.wait("VPN server answered in ", contains=True)
        self.screen.shoot("3f-connected-at-start")
        self.open_settings()
        window.turn(CONNECT_AT_START, False)
        wait_for("the choice to be stored",
                 lambda: self.stored_draft().get("connectAtStart") is False, timeout=5)
        self.close_settings()

    def step_3g_diagnostics_withhold_secrets(self):
        window = self.window
        client_id = self.service_records(
            "SELECT vless_uuid FROM accounts WHERE email = ?", USER[0])[0][0]
        token_digests = {digest for digest, in self.service_records(
            "SELECT token_sha256 FROM sessions")}
        if not token_digests:
            raise StepFailed("the service holds no session, so no token can be looked for")
        known = {"the client id": client_id, "the REALITY public key": REALITY_PUBLIC_KEY,
                 "the short id": SHORT_ID, "the whitelist key": self.whitelist_key}
        # Into the log the report quotes, as a core might write what its configuration holds
        # (and more). The password is only looked for: this Tamrel, started with the stored
        # session, never saw it, and the core never does.
        talkative = "a talkative core's line:"
        with (self.root / "data" / "Tamrel" / "xray-error.log").open("a") as log:
            log.write(f"2025/01/01 00:00:00.000000 [Debug] {talkative} "
                      f"{' '.join(known.values())}\n")

        self.open_settings()
        window.press("Show diagnostics…")
        window.wait("Copy report")
        window.wait_gone("Asking Tamrel's host for the core's logs...")
        window.press("Copy report")
        window.wait("Report copied.")
        report = wait_for("the report on the clipboard",
                          lambda: clipboard_text(self.screen.display), timeout=5)
        (self.artifacts / "3g-diagnostics-report.txt").write_text(report)
        self.screen.shoot("3g-diagnostics")
        for text, what in [("Tamrel diagnostics\n", "its heading"),
                           ("Tunnel: running", "the running tunnel"),
                           (talkative, "the core's log line"),
                           ("[e-mail hidden]", "the hidden e-mail")]:
            if text not in report:
                raise StepFailed(f"the copied report lacks {what} ({text!r}); see "
                                 "3g-diagnostics-report.txt")
        shown = [what for what, value in {**known, "the password": USER[1],
                                          "the e-mail": USER[0]}.items() if value in report]
        if any(hashlib.sha256(report[start:start + TOKEN_LENGTH].encode()).hexdigest()
               in token_digests for start in range(len(report) - TOKEN_LENGTH + 1)):
            shown.append("the session token")
        if shown:
            raise StepFailed(f"the copied report shows {', '.join(shown)}; see "
                             "3g-diagnostics-report.txt")

        self.screen.xdotool("key", "Escape")
        window.wait_gone("Copy report")
        self.close_settings()
        window.press("Disconnect")
        window.wait("Connect", "push button")
        wait_for("the user's proxy settings to come back",
                 lambda: self.proxy.values() == self.earlier)

    def step_4_restore_after_kill(self):
        self.window.press("Connect")
        wait_for("the proxy to point at Tamrel", self.proxy.tamrel_endpoint)
        self.window.wait("Disconnect")
        self.tamrel.stop(signal.SIGKILL)
        self.tamrel = None
        if self.proxy.values() == self.earlier:
            raise StepFailed("the proxy was restored without Tamrel: the kill proves nothing")
        self.stop_stray_cores()
        self.start_tamrel("tamrel-2")
        wait_for("the proxy to be restored at start",
                 lambda: self.proxy.values() == self.earlier)
        self.window.wait("Connect")
        self.screen.shoot("4-restored-after-kill")

    def step_5_admin_disables_user(self):
        window = self.window
        self.sign_out()
        self.sign_in(ADMIN)
        window.press("Manage users")
        window.wait(USER[0], "filler")
        # Escape cancels a dialog: nothing is created and the page stays.
        window.press("Create user")
        window.fill("Email address", NEW_USER[0])
        self.screen.xdotool("key", "Escape")
        window.wait_gone("Create", "push button")
        window.wait("Create user", "push button")
        if window.find(NEW_USER[0], "filler") is not None:
            raise StepFailed("a dialog cancelled with Escape created the user")
        window.press("Create user")
        window.fill("Email address", NEW_USER[0])
        window.fill("Temporary password", NEW_USER[1])
        window.press("Create")
        window.wait_gone("Create", "push button")
        self.screen.shoot("5a-user-created")
        row = self.user_row(NEW_USER[0])
        window.press("Disable", root=row)
        wait_for("the new user to show as disabled",
                 lambda: window.find("Enable", "push button", self.user_row(NEW_USER[0])))
        self.screen.shoot("5b-user-disabled")
        window.press("Close")
        self.sign_out()
        self.sign_in(NEW_USER)
        window.wait(DISABLED_MESSAGE, contains=True)
        window.wait("Sign in", "push button")
        self.screen.shoot("5c-disabled-sign-in-refused")

    def step_6_languages(self):
        LanguageSteps(self, ADMIN, USER[0], StepFailed).run()

    def user_row(self, email):
        """The row of the administration list that shows email."""
        def row():
            label = self.window.find(email, "filler")
            return label.parent if label is not None else None
        return wait_for(f"the row of {email}", row)

    def run(self):
        steps = [self.step_0_settings_signed_out, self.step_1_sign_in,
                 self.step_1b_region_latency, self.step_1c_settings_signed_in,
                 self.step_1d_start_with_session, self.step_2_connect,
                 self.step_3_disconnect, self.step_3a_tray_connects,
                 self.step_3b_killed_core_told_once, self.step_3c_debug_pass_prints_core_logs,
                 self.step_3d_server_does_not_answer, self.step_3e_disconnect_ends_a_slow_start,
                 self.step_3f_connect_at_start, self.step_3g_diagnostics_withhold_secrets,
                 self.step_4_restore_after_kill,
                 self.step_5_admin_disables_user, self.step_6_languages]
        if self.options.only:
            # For work on a few steps: those that need no earlier step's state.
            steps = [step for step in steps if step.__name__ in self.options.only]
        current = "set-up"
        try:
            self.set_up()
            for step in steps:
                current = step.__name__
                print(current, flush=True)
                step()
            self.close_tamrel()
            print(f"PASSED: all {len(steps)} steps", flush=True)
            return 0
        except Exception as error:
            print(f"FAILED in {current}: {error}", flush=True)
            traceback.print_exc()
            try:
                self.screen.shoot("failure")
                if self.window is not None:
                    self.window.dump(self.artifacts / "failure-accessibility-tree.txt")
            except Exception:
                traceback.print_exc()
            if self.tamrel is not None:
                self.tamrel.stop()
            # What the core was given and what it wrote.
            for name in ["xray-client.json", "xray-access.log", "xray-error.log"]:
                source = self.root / "data" / "Tamrel" / name
                if source.exists():
                    shutil.copy(source, self.artifacts / name)
            return 1
        finally:
            self.tear_down()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tamrel", required=True)
    parser.add_argument("--service", required=True)
    parser.add_argument("--stand-in", required=True)
    parser.add_argument("--relay", required=True)
    parser.add_argument("--artifacts", required=True)
    parser.add_argument("--gallery", help="the shell theme's gallery picture, kept with the shots")
    parser.add_argument("--only", nargs="+", metavar="STEP",
                        help="run only these steps (by method name), for work on them")
    return Suite(parser.parse_args()).run()


if __name__ == "__main__":
    sys.exit(main())
