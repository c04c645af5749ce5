#!/usr/bin/env python3
"""Writes the page's shell with its content security policy, which follows
the operator's ad settings: the page's own files only, and the ad network's
origins only when content/ads.json chooses that network. The shell's
comments and indentation stay behind.

    page_policy.py SHELL_IN ADS_JSON SHELL_OUT
"""
import json
import re
import sys
from pathlib import Path

MARK = "<!-- crossroads:content-security-policy -->"

# The page's own: its script and wasm (compiled, never evaluated from text),
# sprites made into blob: images, inline styles of the shell, sounds fetched
# beside it.
OWN = {
    "default-src": ["'self'"],
    "script-src": ["'self'", "'wasm-unsafe-eval'"],
    "style-src": ["'self'", "'unsafe-inline'"],
    "img-src": ["'self'", "blob:", "data:"],
    "media-src": ["'self'", "blob:"],
    "connect-src": ["'self'"],
    "object-src": ["'none'"],
    "base-uri": ["'none'"],
    "form-action": ["'none'"],
}

# The ad placement API's script address, and the origins its ads and their
# frames come from.
PLACEMENT = {
    "script-src": ["https://pagead2.googlesyndication.com", "https://*.googlesyndication.com",
                   "https://*.googleadservices.com", "https://*.doubleclick.net", "https://*.google.com",
                   "https://*.gstatic.com", "https://*.adtrafficquality.google"],
    "img-src": ["https:"],
    "connect-src": ["https://*.googlesyndication.com", "https://*.doubleclick.net", "https://*.google.com",
                    "https://*.adtrafficquality.google"],
    "frame-src": ["https://*.googlesyndication.com", "https://*.doubleclick.net", "https://*.google.com",
                  "https://*.adtrafficquality.google"],
    "media-src": ["https:"],
}


def policy(network: str) -> str:
    directives = {k: list(v) for k, v in OWN.items()}
    if network == "ad_placement":
        for k, v in PLACEMENT.items():
            directives.setdefault(k, ["'self'"]).extend(v)
    return "; ".join(f"{k} {' '.join(v)}" for k, v in directives.items())


def main() -> int:
    if len(sys.argv) != 4:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    shell, ads, out = (Path(a) for a in sys.argv[1:])
    try:
        network = json.loads(ads.read_text(encoding="utf-8")).get("network", "simulated")
    except (OSError, ValueError, AttributeError):
        network = "simulated"  # the game itself says what is wrong with the file
    text = shell.read_text(encoding="utf-8")
    if MARK not in text:
        print(f"{shell}: no {MARK} to put the policy at", file=sys.stderr)
        return 1
    meta = f'<meta http-equiv="Content-Security-Policy" content="{policy(network)}">'
    text = text.replace(MARK, meta)
    # The page as a browser needs it: without the notes for its readers and
    # the indentation of its lines.
    text = re.sub(r"<!--.*?-->", "", text, flags=re.S)
    text = re.sub(r"<style>.*?</style>", lambda m: re.sub(r"/\*.*?\*/", "", m.group(0), flags=re.S), text,
                  flags=re.S)
    text = "".join(line.strip() + "\n" for line in text.splitlines() if line.strip())
    if not out.exists() or out.read_text(encoding="utf-8") != text:
        out.write_text(text, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
