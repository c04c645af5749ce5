#!/usr/bin/env python3
"""Serves a built web folder, and nothing outside it, as a static host would
(the types a phone's browser needs, and the cache headers the README asks
of a host). On an address other than 127.0.0.1, prints the address a phone
on the same network opens, and a QR code of it when qrencode is installed.

    serve.py SITE_DIR HOST PORT
"""
import functools
import http.server
import shutil
import socket
import subprocess
import sys
from pathlib import Path

TYPES = {".wasm": "application/wasm", ".webmanifest": "application/manifest+json", ".js": "text/javascript",
         ".mp3": "audio/mpeg", ".ogg": "audio/ogg", ".wav": "audio/wav", ".svg": "image/svg+xml"}


class Site(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def end_headers(self):
        # Asked again every time (and answered 304 when unchanged): a new
        # build is seen at once; the service worker keeps the game offline.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()


def lan_address() -> str:
    """The address other machines on the network reach this one at."""
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        try:
            s.connect(("10.255.255.255", 1))  # no packet is sent: it only picks the route
            return s.getsockname()[0]
        except OSError:
            return "127.0.0.1"


def main() -> int:
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    site, host, port = Path(sys.argv[1]).resolve(), sys.argv[2], int(sys.argv[3])
    if not (site / "index.html").is_file():
        print(f"{site}: no index.html: build it first (make web)", file=sys.stderr)
        return 1
    try:
        server = http.server.ThreadingHTTPServer((host, port), functools.partial(Site, directory=str(site)))
    except OSError as e:
        print(f"cannot serve on {host}:{port}: {e.strerror}", file=sys.stderr)
        return 1
    shown = lan_address() if host in ("0.0.0.0", "") else host
    url = f"http://{shown}:{port}/"
    print(f"Crossroads on {url} (Ctrl-C stops it); serving {site} only")
    if shown not in ("127.0.0.1", "localhost"):
        print("Open it on a phone on the same network. A phone's browser installs the game and keeps it "
              "for offline play only from https:// or this machine's own 127.0.0.1.")
        if shutil.which("qrencode"):
            subprocess.run(["qrencode", "-t", "ANSIUTF8", "-m", "2", url], check=False)
        else:
            print("(apt-get install qrencode to have a QR code of it here)")
    sys.stdout.flush()
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
