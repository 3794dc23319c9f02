#!/usr/bin/python3
"""The local VLESS + REALITY server of the demo: its Xray configuration and the regions that
point at it, written from Xray's documented server format.

  reality_server.py configure --x25519 FILE --accounts DB --sample-regions FILE \\
      --server-port N --site-port N --logs DIR --config OUT --regions OUT
  reality_server.py server-names --sample-regions FILE

`configure` reads the key pair from what `xray x25519` printed (FILE), the VLESS ids of the
demo service's accounts (its accounts.sqlite3) and the sample regions, and writes the server's
configuration (a VLESS inbound on 127.0.0.1:server-port with flow xtls-rprx-vision, decryption
none, security reality whose target is the cover site on 127.0.0.1:site-port; traffic for the
regions' server names goes to the cover site, all else out directly) and the regions, each now
at 127.0.0.1:server-port with the server's public key. Both files are owner-only.
`server-names` prints the regions' REALITY server names, one a line (for the cover site's
certificate).
"""

import argparse
import json
import os
import re
import sqlite3
import sys
from pathlib import Path

# A REALITY key, as `xray x25519` prints it: 32 bytes in unpadded URL-safe base64.
KEY = r"([A-Za-z0-9_-]{43})"
# Older cores print "Private key:" and "Public key:"; newer ones "PrivateKey:" and "Password:"
# (the public key under its client-side name, maybe with a note in brackets), then "Hash32:".
PRIVATE_KEY_LINE = re.compile(r"^\s*private\s*key\s*(?:\([^)]*\))?\s*:\s*" + KEY + r"\s*$",
                              re.I | re.M)
PUBLIC_KEY_LINE = re.compile(r"^\s*(?:public\s*key|password)\s*(?:\([^)]*\))?\s*:\s*" + KEY +
                             r"\s*$", re.I | re.M)
SHORT_ID = re.compile(r"^(?:[0-9a-f]{2}){0,8}$")
UUID = re.compile(r"^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$")
LOOPBACK = "127.0.0.1"


class SetupError(Exception):
    """A reason the server cannot be set up, as one sentence."""


def parse_x25519(text):
    """(private key, public key) from `xray x25519`'s output, in either core's form."""
    private = PRIVATE_KEY_LINE.search(text)
    public = PUBLIC_KEY_LINE.search(text)
    if not private or not public:
        raise SetupError("xray x25519 printed no private key and public key (\"Password\") "
                         f"in a form the demo knows: {text.strip()[:200]!r}")
    if private.group(1) == public.group(1):
        raise SetupError("xray x25519 printed the same key as private and public key.")
    return private.group(1), public.group(1)


def load_regions(path):
    try:
        regions = json.loads(Path(path).read_text())["regions"]
    except (OSError, ValueError, KeyError, TypeError) as error:
        raise SetupError(f"{path} is not a region seed file: {error}") from None
    if not isinstance(regions, list) or not regions:
        raise SetupError(f"{path} lists no regions.")
    return regions


def server_names(regions):
    names = []
    for region in regions:
        if region["serverName"] not in names:
            names.append(region["serverName"])
    return names


def client_ids(accounts_db):
    """(e-mail, VLESS id) of every account of the demo service, read without changing it."""
    try:
        with sqlite3.connect(f"file:{accounts_db}?mode=ro", uri=True) as database:
            rows = database.execute(
                "SELECT email, vless_uuid FROM accounts ORDER BY id").fetchall()
    except sqlite3.Error as error:
        raise SetupError(f"The demo service's accounts in {accounts_db} could not be read: "
                         f"{error}.") from None
    accounts = [(email, uuid) for email, uuid in rows if UUID.match(uuid or "")]
    if not accounts:
        raise SetupError(f"{accounts_db} holds no account with a VLESS id.")
    return accounts


def the_one(regions, member, allowed=None):
    """The value every region has for `member`: the server offers only one of each."""
    values = {region[member] for region in regions}
    if len(values) != 1 or (allowed and not values <= allowed):
        raise SetupError(f"The regions' {member} values {sorted(values)} are not one the local "
                         f"server offers{f' ({sorted(allowed)})' if allowed else ''}.")
    return values.pop()


def server_config(private_key, accounts, regions, server_port, site_port, logs):
    flow = the_one(regions, "flow", {"xtls-rprx-vision"})
    the_one(regions, "security", {"reality"})
    network = the_one(regions, "network", {"tcp", "raw"})
    short_ids = []
    for region in regions:
        if not SHORT_ID.match(region["shortId"]):
            raise SetupError(f"The shortId {region['shortId']!r} of region {region['id']} is not "
                             "0 to 16 hexadecimal digits, in pairs.")
        if region["shortId"] not in short_ids:
            short_ids.append(region["shortId"])
    names = server_names(regions)
    site = f"{LOOPBACK}:{site_port}"
    return {
        "log": {
            "loglevel": "warning",
            "access": str(Path(logs) / "access.log"),
            "error": str(Path(logs) / "error.log"),
        },
        "inbounds": [{
            "tag": "demo-reality",
            "listen": LOOPBACK,
            "port": server_port,
            "protocol": "vless",
            "settings": {
                "clients": [{"id": uuid, "flow": flow, "email": email}
                            for email, uuid in accounts],
                "decryption": "none",
            },
            "streamSettings": {
                "network": network,
                "security": "reality",
                "realitySettings": {
                    "show": False,
                    # "target" in newer documentation; every core with REALITY reads "dest".
                    "dest": site,
                    "xver": 0,
                    "serverNames": names,
                    "privateKey": private_key,
                    "shortIds": short_ids,
                },
            },
        }],
        "outbounds": [
            {"protocol": "freedom", "tag": "direct"},
            # The server names are whitelisted in the demo (tamrel.example) but resolve nowhere:
            # here they reach the cover site, so a whitelisted site answers through the tunnel
            # on a machine without a network.
            {"protocol": "freedom", "tag": "cover-site", "settings": {"redirect": site}},
        ],
        "routing": {
            "rules": [{"type": "field", "domain": [f"full:{name}" for name in names],
                       "outboundTag": "cover-site"}],
        },
    }


def local_regions(regions, public_key, server_port):
    """The regions, each at the local server, with its key; their labels say so."""
    return {"regions": [
        {**region, "label": f"{region['label']} (this machine)", "address": LOOPBACK,
         "port": server_port, "password": public_key}
        for region in regions]}


def write_private(path, document):
    """Owner-only, whole: the configuration holds the server's private key."""
    path = Path(path)
    temporary = path.with_name(path.name + ".new")
    descriptor = os.open(temporary, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
    with os.fdopen(descriptor, "w") as file:
        json.dump(document, file, indent=2)
        file.write("\n")
    os.replace(temporary, path)


def port(text):
    value = int(text)
    if not 0 < value < 65536:
        raise argparse.ArgumentTypeError(f"{text} is not a TCP port")
    return value


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    commands = parser.add_subparsers(dest="command", required=True)
    configure = commands.add_parser("configure")
    configure.add_argument("--x25519", required=True, help="what `xray x25519` printed")
    configure.add_argument("--accounts", required=True, help="the service's accounts.sqlite3")
    configure.add_argument("--sample-regions", required=True)
    configure.add_argument("--server-port", required=True, type=port)
    configure.add_argument("--site-port", required=True, type=port)
    configure.add_argument("--logs", required=True, help="the server's log folder")
    configure.add_argument("--config", required=True, help="the server configuration to write")
    configure.add_argument("--regions", required=True, help="the region seed file to write")
    names = commands.add_parser("server-names")
    names.add_argument("--sample-regions", required=True)
    options = parser.parse_args()
    try:
        regions = load_regions(options.sample_regions)
        if options.command == "server-names":
            print("\n".join(server_names(regions)))
            return 0
        private_key, public_key = parse_x25519(Path(options.x25519).read_text())
        config = server_config(private_key, client_ids(options.accounts), regions,
                               options.server_port, options.site_port, options.logs)
        write_private(options.config, config)
        write_private(options.regions, local_regions(regions, public_key, options.server_port))
        return 0
    except (SetupError, KeyError) as error:
        reason = error if isinstance(error, SetupError) else f"a region has no {error} member."
        print(f"The local REALITY server cannot be set up: {reason}", file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())
