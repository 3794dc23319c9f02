#!/usr/bin/python3
"""The cover site of the demo's REALITY server: a small HTTPS site on loopback that speaks only
TLS 1.3, as REALITY's target must.

  tls_site.py --cert FILE --key FILE

Listens on 127.0.0.1 on a free port, prints `Listening on 127.0.0.1:PORT` once it accepts, and
serves one page to every GET until it is ended (SIGTERM, SIGINT). The TLS handshake runs in each
connection's own thread, so a client that stalls holds up no other.
"""

import argparse
import signal
import ssl
import sys
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

PAGE = b"""<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>Tamrel demo</title></head>
<body><h1>Tamrel demo</h1>
<p>This page comes from the cover site of the local REALITY server. Reached by name through
Tamrel, it came through the VLESS + REALITY tunnel on this machine.</p></body></html>
"""


class Page(BaseHTTPRequestHandler):
    server_version = "TamrelDemoSite"

    def do_GET(self):
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(PAGE)))
        self.end_headers()
        self.wfile.write(PAGE)

    def do_HEAD(self):
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(PAGE)))
        self.end_headers()

    def log_message(self, format, *args):
        pass


class Site(ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, context):
        self.context = context
        super().__init__(("127.0.0.1", 0), Page)

    def get_request(self):
        connection, address = self.socket.accept()
        # The handshake happens at the handler's first read, in the connection's thread.
        return self.context.wrap_socket(connection, server_side=True,
                                        do_handshake_on_connect=False), address

    def handle_error(self, request, client_address):
        # Probes and REALITY's own connections end mid-handshake; nothing to report.
        pass


def tls13_context(cert, key):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.minimum_version = ssl.TLSVersion.TLSv1_3
    context.load_cert_chain(cert, key)
    context.set_alpn_protocols(["http/1.1"])
    return context


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cert", required=True, help="PEM certificate chain")
    parser.add_argument("--key", required=True, help="PEM private key")
    options = parser.parse_args()
    try:
        site = Site(tls13_context(options.cert, options.key))
    except (OSError, ssl.SSLError) as error:
        print(f"The demo's cover site could not start: {error}.", file=sys.stderr)
        return 1
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    host, port = site.socket.getsockname()[:2]
    print(f"Listening on {host}:{port}", flush=True)
    try:
        site.serve_forever()
    except (KeyboardInterrupt, SystemExit):
        pass
    finally:
        site.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
