#!/usr/bin/env bash
# Plays the web build in headless Chromium as a phone would (tests/web/):
# installs Debian's chromium and, from npm, the pinned playwright-core into
# tests/web/node_modules (never a browser download), then runs the test.
# Skips, saying why, only where Chromium cannot be installed at all.
set -euo pipefail
site=${1:-build/web}
here=$(cd "$(dirname "$0")/.." && pwd)
chromium=${CROSSROADS_CHROMIUM:-/usr/bin/chromium}

if [ ! -x "$chromium" ]; then
  if ! "$here/scripts/install-deps.sh" chromium || [ ! -x "$chromium" ]; then
    echo "web test SKIPPED: Chromium could not be installed here (apt-get install chromium failed)," \
         "so the web build was not played in a browser." >&2
    exit 0
  fi
fi
# Node comes with emscripten; npm from Debian unless some npm is already here
# (NodeSource's nodejs carries its own, and Debian's would clash with it).
command -v node >/dev/null || "$here/scripts/install-deps.sh" nodejs
command -v npm >/dev/null || "$here/scripts/install-deps.sh" npm

cd "$here/tests/web"
if [ ! -d node_modules/playwright-core ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
fi
CROSSROADS_CHROMIUM="$chromium" node play_test.mjs "$here/$site" "$here/content"
# The phone's app: installable, offline, a new build, keyboard and screen
# reader, held sideways, button sizes.
CROSSROADS_CHROMIUM="$chromium" node app_test.mjs "$here/$site" "$here/src/web/sw.js"
# The placement network's sites the web build makes beside the game's own,
# against a fake of its documented API: no request leaves the machine.
if [ -d "$here/$site-ads" ]; then
  CROSSROADS_CHROMIUM="$chromium" node ads_test.mjs "$here/$site-ads" "$here/$site"
else
  echo "web ad test SKIPPED: no $site-ads (the web build makes it unless CROSSROADS_WEB_AD_TESTS is OFF)" >&2
fi
