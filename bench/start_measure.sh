#!/usr/bin/env bash
# How start-up grows with the content: the headless run to its first frame,
# and the window to its first frame under Xvfb, with today's content and
# with COPIES (default 100) times its scenes (bench/grow_content.py).
#   bench/start_measure.sh [BUILD_DIR] [COPIES] [RUNS]
set -euo pipefail
build=${1:-build/release}
copies=${2:-100}
runs=${3:-30}
here=$(cd "$(dirname "$0")/.." && pwd)
bin="$build/src/crossroads"
work=$(mktemp -d)
trap 'rm -rf "$work"; [[ -n "${xvfb:-}" ]] && kill "$xvfb" 2>/dev/null || true' EXIT
python3 "$here/bench/grow_content.py" "$here/content" 1 "$work/x1"
python3 "$here/bench/grow_content.py" "$here/content" "$copies" "$work/x$copies"
echo "headless: run --scene Menu --frames 1 ($runs runs each)"
if command -v hyperfine >/dev/null; then
  hyperfine -N -w 3 -r "$runs" "$bin run --content $work/x1 --scene Menu --frames 1" \
    "$bin run --content $work/x$copies --scene Menu --frames 1" 2>&1 | grep -E "Time|±|faster"
else
  for c in x1 "x$copies"; do
    start=$(date +%s%N)
    for _ in $(seq "$runs"); do "$bin" run --content "$work/$c" --scene Menu --frames 1; done
    echo "  $c: $(( ($(date +%s%N) - start) / runs / 1000 )) us a start"
  done
fi
command -v Xvfb >/dev/null || { echo "window: no Xvfb"; exit 0; }
display=:$((200 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb=$!
sleep 1
echo "window: the median first frame of $runs starts, in turns"
for c in x1 "x$copies"; do : >"$work/$c.times"; done
for _ in $(seq "$runs"); do
  for c in x1 "x$copies"; do
    DISPLAY=$display XDG_DATA_HOME="$work/data" "$bin" play Menu --content "$work/$c" --seconds 0.2 --stats 2>&1 |
      grep -o '"first_frame_s":[0-9.]*' | cut -d: -f2 >>"$work/$c.times"
  done
done
for c in x1 "x$copies"; do
  echo "  $c: $(sort -n "$work/$c.times" | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}') s"
done
