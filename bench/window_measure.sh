#!/usr/bin/env bash
# The window's speed under a virtual X server (Xvfb): time from process start
# to the first frame drawn, peak resident memory, and the CPU of one core that
# a level uses while it waits for an answer. Build first (make release).
#
#   bench/window_measure.sh            # the first level, SDL's own renderer choice
#   RENDERER=software bench/window_measure.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${BIN:-build/release/src/crossroads}
scene=${SCENE:-Lvl_1_i}
size=${SIZE:-450x800}
wait_from=${WAIT_FROM:-5}   # the answer panel is up by now...
wait_to=${WAIT_TO:-25}      # ...and nobody answers until here
work=$(mktemp -d)
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1440x24 -nolisten tcp 2>"$work/xvfb.log" &
xvfb=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 1; }
export DISPLAY=":$(head -1 "$work/display")" SDL_AUDIODRIVER=dummy
[ -n "${RENDERER:-}" ] && export SDL_RENDER_DRIVER="$RENDERER"

# The start is taken in the shell that then becomes the game.
bash -c 'date +%s%N > "$0"; exec "$@"' "$work/start" \
  "$bin" play "$scene" --size "$size" --seconds $((wait_to + 1)) --stats 2>"$work/stats" &
game=$!

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$game/stat"; }
sleep "$wait_from"
t0=$(cpu_ticks); s0=$(date +%s%N)
sleep $((wait_to - wait_from))
t1=$(cpu_ticks); s1=$(date +%s%N)
wait "$game"

stats=$(grep '^{' "$work/stats" | tail -1)
field() { sed -n "s/.*\"$1\":\"\{0,1\}\([^,\"}]*\).*/\1/p" <<<"$stats"; }
start_ns=$(cat "$work/start")
first_ms=$(( ($(field first_frame_unix_ns) - start_ns) / 1000000 ))
cpu=$(awk -v t="$((t1 - t0))" -v hz="$(getconf CLK_TCK)" -v ns="$((s1 - s0))" \
      'BEGIN { printf "%.2f", 100 * t / hz / (ns / 1e9) }')
echo "scene:                 $scene in a ${size} window, renderer $(field renderer) (vsync $(field vsync))"
echo "first frame drawn:     ${first_ms} ms after the process started"
echo "peak resident memory:  $(( $(field peak_rss_kb) / 1024 )) MiB"
echo "CPU while waiting:     ${cpu} % of one core (${wait_from} s to ${wait_to} s, no answer given)"
echo "frames, draws:         $(field frames), $(field draws)"
