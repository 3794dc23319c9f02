#!/usr/bin/python3
"""The demo's local REALITY server, without a real Xray (none is on the build machines): the key
parsing of both cores' `xray x25519` output, the server configuration and regions it writes, the
cover site, and tools/demo/reality-server.sh starting and stopping all of it around a fake core.

  reality_server_test.py --account-service PROGRAM   (the development account service)
"""

import argparse
import json
import os
import socket
import ssl
import subprocess
import sys
import tempfile
import textwrap
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
DEMO = ROOT / "tools/demo"
SAMPLE_REGIONS = ROOT / "tools/account-service/sample-regions.json"
sys.path.insert(0, str(DEMO))
import reality_server  # noqa: E402

SERVICE = None
PRIVATE = "pcqH41sxgWybTrexA9qEHxK9awNE5wtCuqbgM4mpYWM"
PUBLIC = "mFCev6QGEXSlAEHJ1kcHMkNuqHqTeOhPN3MhumqEB90"
HASH = "m6LfKh4Ntsd5mWfMDORrU6CHnTmDt7ADqF_yUYkTCrA"


def make_certificate(folder, name="www.tamrel.example"):
    cert, key = folder / "site.pem", folder / "site-key.pem"
    subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                    "ec_paramgen_curve:prime256v1", "-nodes", "-days", "1", "-subj", f"/CN={name}",
                    "-addext", f"subjectAltName=DNS:{name}", "-keyout", str(key), "-out", str(cert)],
                   check=True, capture_output=True)
    return cert, key


def make_accounts(folder):
    """A service data folder with two accounts, made by the service itself."""
    for command, email in [("create-admin", "admin@tamrel.test"), ("create-user", "user@tamrel.test")]:
        subprocess.run([SERVICE, command, "--data", str(folder), "--email", email],
                       input="password-of-eight\n", text=True, check=True, capture_output=True)
    return folder / "accounts.sqlite3"


class X25519Output(unittest.TestCase):
    def test_both_cores_forms(self):
        cases = {
            "older cores": f"Private key: {PRIVATE}\nPublic key: {PUBLIC}\n",
            "25.x": f"PrivateKey: {PRIVATE}\nPassword: {PUBLIC}\nHash32: {HASH}\n",
            "a note on the password": f"PrivateKey: {PRIVATE}\nPassword (PublicKey): {PUBLIC}\n"
                                      f"Hash32: {HASH}\n",
            "Windows line ends, other order": f"Password: {PUBLIC}\r\nPrivateKey: {PRIVATE}\r\n",
        }
        for name, output in cases.items():
            with self.subTest(name):
                self.assertEqual(reality_server.parse_x25519(output), (PRIVATE, PUBLIC))

    def test_output_without_both_keys_is_refused(self):
        cases = {
            "nothing": "",
            "no public key": f"PrivateKey: {PRIVATE}\nHash32: {HASH}\n",
            "a hash is no public key": f"PrivateKey: {PRIVATE}\nHash32: {PUBLIC}\n",
            "a key cut short": f"PrivateKey: {PRIVATE}\nPassword: {PUBLIC[:40]}\n",
            "a usage text": "Usage: xray x25519 [-i \"private key (base64.RawURLEncoding)\"]\n",
            "the same key twice": f"PrivateKey: {PRIVATE}\nPassword: {PRIVATE}\n",
        }
        for name, output in cases.items():
            with self.subTest(name), self.assertRaises(reality_server.SetupError):
                reality_server.parse_x25519(output)


class ServerConfiguration(unittest.TestCase):
    def setUp(self):
        self.regions = reality_server.load_regions(SAMPLE_REGIONS)
        self.accounts = [("admin@tamrel.test", "0b6c1e9a-3c1f-4a57-9d0e-5c1b2a3d4e5f"),
                         ("user@tamrel.test", "7f3e2d1c-0b9a-4876-a543-210fedcba987")]

    def config(self, regions=None):
        document = reality_server.server_config(PRIVATE, self.accounts, regions or self.regions,
                                                20443, 30443, "/logs")
        # As Xray reads it: JSON text.
        return json.loads(json.dumps(document))

    def test_vless_reality_inbound_for_the_accounts(self):
        config = self.config()
        [inbound] = config["inbounds"]
        self.assertEqual((inbound["protocol"], inbound["listen"], inbound["port"]),
                         ("vless", "127.0.0.1", 20443))
        self.assertEqual(inbound["settings"]["decryption"], "none")
        self.assertEqual([(client["email"], client["id"], client["flow"])
                          for client in inbound["settings"]["clients"]],
                         [(email, uuid, "xtls-rprx-vision") for email, uuid in self.accounts])
        stream = inbound["streamSettings"]
        self.assertEqual((stream["network"], stream["security"]), ("tcp", "reality"))
        reality = stream["realitySettings"]
        self.assertEqual(reality["dest"], "127.0.0.1:30443")
        self.assertEqual(reality["serverNames"], ["www.tamrel.example"])
        self.assertEqual(reality["privateKey"], PRIVATE)
        self.assertEqual(reality["shortIds"], ["6ba85179e30d4fc2", "c7d2f1e0"])
        self.assertNotIn(PUBLIC, json.dumps(config))

    def test_server_names_reach_the_cover_site_and_the_rest_goes_out(self):
        config = self.config()
        outbounds = {outbound["tag"]: outbound for outbound in config["outbounds"]}
        self.assertEqual(config["outbounds"][0]["tag"], "direct")
        self.assertEqual(outbounds["direct"]["protocol"], "freedom")
        self.assertEqual(outbounds["cover-site"]["settings"]["redirect"], "127.0.0.1:30443")
        self.assertEqual(config["routing"]["rules"],
                         [{"type": "field", "domain": ["full:www.tamrel.example"],
                           "outboundTag": "cover-site"}])
        self.assertEqual(config["log"]["access"], "/logs/access.log")

    def test_regions_the_server_cannot_offer_are_refused(self):
        first = self.regions[0]
        cases = {
            "two flows": [first, {**first, "id": "b", "flow": ""}],
            "another security": [{**first, "security": "tls"}],
            "another network": [{**first, "network": "grpc"}],
            "an odd short id": [{**first, "shortId": "abc"}],
            "a short id too long": [{**first, "shortId": "0123456789abcdef01"}],
            "a short id not hexadecimal": [{**first, "shortId": "zz"}],
        }
        for name, regions in cases.items():
            with self.subTest(name), self.assertRaises(reality_server.SetupError):
                self.config(regions)

    def test_regions_point_at_the_local_server_with_its_key(self):
        local = reality_server.local_regions(self.regions, PUBLIC, 20443)["regions"]
        self.assertEqual([region["id"] for region in local], ["eu-central", "us-east"])
        for region, sample in zip(local, self.regions):
            self.assertEqual((region["address"], region["port"], region["password"]),
                             ("127.0.0.1", 20443, PUBLIC))
            self.assertEqual(region["label"], f"{sample['label']} (this machine)")
            for kept in ["shortId", "serverName", "fingerprint", "flow", "security", "network"]:
                self.assertEqual(region[kept], sample[kept])


class ConfigureCommand(unittest.TestCase):
    """The command run-demo.sh runs, against accounts and regions the service itself reads."""

    def test_writes_owner_only_files_the_service_accepts(self):
        with tempfile.TemporaryDirectory() as work:
            work = Path(work)
            data = work / "service"
            accounts = make_accounts(data)
            (work / "x25519.txt").write_text(f"PrivateKey: {PRIVATE}\nPassword: {PUBLIC}\n"
                                             f"Hash32: {HASH}\n")
            subprocess.run([sys.executable, str(DEMO / "reality_server.py"), "configure",
                            "--x25519", str(work / "x25519.txt"), "--accounts", str(accounts),
                            "--sample-regions", str(SAMPLE_REGIONS), "--server-port", "20443",
                            "--site-port", "30443", "--logs", str(work / "logs"),
                            "--config", str(work / "server.json"),
                            "--regions", str(work / "regions.json")], check=True)
            for name in ["server.json", "regions.json"]:
                self.assertEqual((work / name).stat().st_mode & 0o777, 0o600, name)
            clients = json.loads((work / "server.json").read_text())["inbounds"][0]["settings"][
                "clients"]
            self.assertEqual([client["email"] for client in clients],
                             ["admin@tamrel.test", "user@tamrel.test"])
            # The ids are the ones the service hands out as each account's VLESS id.
            self.assertTrue(all(reality_server.UUID.match(client["id"]) for client in clients))

            # The service starts with the regions written, and so serves them.
            service = subprocess.Popen(
                [SERVICE, "serve", "--data", str(data), "--port", "0", "--quiet",
                 "--regions", str(work / "regions.json")], stdout=subprocess.PIPE,
                stderr=subprocess.PIPE, text=True)
            try:
                line = service.stdout.readline()
                while line and not line.startswith("Listening on "):
                    line = service.stdout.readline()
                self.assertTrue(line.startswith("Listening on https://127.0.0.1:"),
                                service.stderr.read() if service.poll() is not None else line)
            finally:
                service.terminate()
                service.communicate(timeout=10)

    def test_unreadable_accounts_are_one_sentence(self):
        with tempfile.TemporaryDirectory() as work:
            (Path(work) / "x25519.txt").write_text(f"PrivateKey: {PRIVATE}\nPassword: {PUBLIC}\n")
            result = subprocess.run(
                [sys.executable, str(DEMO / "reality_server.py"), "configure", "--x25519",
                 f"{work}/x25519.txt", "--accounts", f"{work}/missing.sqlite3",
                 "--sample-regions", str(SAMPLE_REGIONS), "--server-port", "1",
                 "--site-port", "2", "--logs", work, "--config", f"{work}/c.json",
                 "--regions", f"{work}/r.json"], capture_output=True, text=True)
            self.assertEqual(result.returncode, 1)
            self.assertRegex(result.stderr, r"^The local REALITY server cannot be set up: The "
                                            r"demo service's accounts in .* could not be read: ")
            self.assertEqual(result.stderr.count("\n"), 1)
            self.assertFalse(Path(f"{work}/c.json").exists())


class CoverSite(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.TemporaryDirectory()
        cert, key = make_certificate(Path(self.work.name))
        self.site = subprocess.Popen([sys.executable, str(DEMO / "tls_site.py"), "--cert",
                                      str(cert), "--key", str(key)], stdout=subprocess.PIPE,
                                     text=True)
        line = self.site.stdout.readline()
        self.assertRegex(line, r"^Listening on 127\.0\.0\.1:\d+$")
        self.port = int(line.strip().rsplit(":", 1)[1])

    def tearDown(self):
        self.site.terminate()
        self.assertEqual(self.site.wait(10), 0)
        self.site.stdout.close()
        self.work.cleanup()

    def client(self, maximum=None):
        context = ssl.create_default_context()
        context.check_hostname = False
        context.verify_mode = ssl.CERT_NONE
        if maximum:
            context.maximum_version = maximum
        connection = socket.create_connection(("127.0.0.1", self.port), timeout=10)
        return context.wrap_socket(connection, server_hostname="www.tamrel.example")

    def test_speaks_tls_1_3_and_serves_its_page(self):
        with self.client() as connection:
            self.assertEqual(connection.version(), "TLSv1.3")
            connection.sendall(b"GET / HTTP/1.1\r\nHost: www.tamrel.example\r\nConnection: close"
                               b"\r\n\r\n")
            reply = b""
            while chunk := connection.recv(65536):
                reply += chunk
        self.assertTrue(reply.startswith(b"HTTP/1.0 200") or reply.startswith(b"HTTP/1.1 200"))
        self.assertIn(b"cover site of the local REALITY server", reply)

    def test_refuses_tls_1_2(self):
        with self.assertRaises(ssl.SSLError):
            self.client(maximum=ssl.TLSVersion.TLSv1_2).close()

    def test_a_stalled_connection_holds_up_no_other(self):
        stalled = socket.create_connection(("127.0.0.1", self.port), timeout=10)
        try:
            with self.client() as connection:
                self.assertEqual(connection.version(), "TLSv1.3")
        finally:
            stalled.close()


FAKE_CORE = textwrap.dedent("""\
    #!/usr/bin/python3
    # A stand-in for real Xray's commands that the demo's server uses: `x25519` in 25.x's form,
    # and `run -config FILE`, which reads the configuration and listens on its inbound's port
    # (or, with FAKE_CORE_FAIL set, fails on standard output as Xray does).
    import json, os, signal, socket, sys
    if sys.argv[1:] == ["x25519"]:
        print("PrivateKey: %(private)s\\nPassword: %(public)s\\nHash32: %(hash)s")
        sys.exit(0)
    if sys.argv[1:3] != ["run", "-config"]:
        sys.exit(2)
    if os.environ.get("FAKE_CORE_FAIL"):
        print("Failed to start: main: failed to load config files: [server.json] > invalid")
        sys.exit(23)
    inbound = json.load(open(sys.argv[3]))["inbounds"][0]
    listener = socket.create_server((inbound["listen"], inbound["port"]))
    with open(os.environ["FAKE_CORE_PID_FILE"], "w") as file:
        file.write(str(os.getpid()))
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    while True:
        listener.accept()[0].close()
    """) % {"private": PRIVATE, "public": PUBLIC, "hash": HASH}

START = """
source "$1/tools/demo/reality-server.sh"
if reality_server_start "$2" "$3" "$4" "$5"; then
    printf 'regions=%s\\nserver=%s\\nsite=%s\\nname=%s\\n' "$reality_regions" \\
        "$reality_server_port" "$reality_site_port" "$reality_server_name"
    (exec 3<>"/dev/tcp/127.0.0.1/$reality_server_port") && echo accepted
    status=0
else
    status=1
fi
printf 'pids=%s\\n' "${reality_pids[*]}"
reality_server_stop
exit "$status"
"""


class StartAndStop(unittest.TestCase):
    """tools/demo/reality-server.sh around a fake core: everything it starts, it stops."""

    def run_start(self, work, **environment):
        core = work / "xray"
        core.write_text(FAKE_CORE)
        core.chmod(0o755)
        accounts = make_accounts(work / "service")
        env = {**os.environ, "FAKE_CORE_PID_FILE": str(work / "core.pid"), **environment}
        result = subprocess.run(["bash", "-c", START, "start", str(ROOT), str(core),
                                 str(work / "reality"), str(accounts), str(SAMPLE_REGIONS)],
                                capture_output=True, text=True, env=env, timeout=60)
        said = dict(line.split("=", 1) for line in result.stdout.splitlines() if "=" in line)
        return result, said

    def assert_all_ended(self, said):
        pids = [int(pid) for pid in said["pids"].split()]
        self.assertTrue(pids)
        for pid in pids:
            with self.assertRaises(ProcessLookupError, msg=f"process {pid} still runs"):
                os.kill(pid, 0)

    def test_starts_the_server_and_the_cover_site_then_stops_them(self):
        with tempfile.TemporaryDirectory() as work:
            work = Path(work)
            result, said = self.run_start(work)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertIn("accepted", result.stdout)
            self.assertEqual(said["name"], "www.tamrel.example")
            regions = json.loads(Path(said["regions"]).read_text())["regions"]
            self.assertEqual({(region["address"], region["port"], region["password"])
                              for region in regions},
                             {("127.0.0.1", int(said["server"]), PUBLIC)})
            config = json.loads((work / "reality/server.json").read_text())
            reality = config["inbounds"][0]["streamSettings"]["realitySettings"]
            self.assertEqual(reality["dest"], f"127.0.0.1:{said['site']}")
            self.assertEqual(reality["privateKey"], PRIVATE)
            self.assertEqual((work / "reality").stat().st_mode & 0o777, 0o700)
            self.assertEqual((work / "reality/site-key.pem").stat().st_mode & 0o077, 0)
            self.assert_all_ended(said)
            # The core's own pid, not only the shell's record of it.
            with self.assertRaises(ProcessLookupError):
                os.kill(int((work / "core.pid").read_text()), 0)

    def test_a_core_that_fails_is_one_sentence_and_leaves_nothing_running(self):
        with tempfile.TemporaryDirectory() as work:
            work = Path(work)
            result, said = self.run_start(work, FAKE_CORE_FAIL="1")
            self.assertEqual(result.returncode, 1)
            self.assertEqual(result.stderr.strip(), "The local REALITY server (Xray) did not "
                             f"start; see {work}/reality/logs/server.out.")
            self.assertIn("Failed to start:", (work / "reality/logs/server.out").read_text())
            self.assert_all_ended(said)


def main():
    global SERVICE
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--account-service", required=True)
    options, rest = parser.parse_known_args()
    SERVICE = options.account_service
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == "__main__":
    main()
