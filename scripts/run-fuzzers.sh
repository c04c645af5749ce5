#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time, each on a corpus
# of its own seeded from fuzz/seeds/ (and the game's scenes). Any crash, leak
# or hang fails the run; the input that caused it is left in the build folder.
# Each target is one process on one core, so as many run at once as there
# are cores to give them (the third argument, nproc by default): every target
# still has its whole time on a core of its own.
set -euo pipefail
build=${1:?fuzz build folder}
seconds=${2:-60}
jobs=${3:-$(nproc)}
top=$(cd "$(dirname "$0")/.." && pwd)
targets=(scene ad_settings taps sprite)

fuzz() {
  local target=$1
  local corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  cp -n "$top/fuzz/seeds/$target/"* "$corpus/" 2>/dev/null || true
  if [ "$target" = scene ]; then cp -n "$top/content/scenes/"*.json "$corpus/"; fi
  local log="$build/$target.log"
  # The sprite target runs SDL_image, whose one known leak is suppressed by
  # full stack (the library keeps no frame pointers).
  local env=()
  if [ "$target" = sprite ]; then
    env=(ASAN_OPTIONS=fast_unwind_on_malloc=0 "LSAN_OPTIONS=suppressions=$top/fuzz/sprite.lsan.supp")
  fi
  local dict=()
  if [ -f "$top/fuzz/$target.dict" ]; then dict=(-dict="$top/fuzz/$target.dict"); fi
  if (cd "$build" && env "${env[@]}" "./fuzz/${target}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=1024 \
        "${dict[@]}" -print_final_stats=1 "corpus/$target") >"$log" 2>&1; then
    local runs
    runs=$(grep -o 'Done [0-9]* runs' "$log" | tail -1)
    echo "fuzz $target: ${runs:-done} in ${seconds}s, corpus $(ls "$corpus" | wc -l) inputs"
  else
    echo "fuzz $target: FAILED; see $log"
    grep -E 'ERROR|SUMMARY|Test unit written' "$log" | head -5 || true
    return 1
  fi
}

# Each target's lines are kept apart and told whole, in the targets' order.
say="$build/run-fuzzers"
mkdir -p "$say"
pids=()
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  fuzz "$target" >"$say/$target.txt" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
  wait "${pids[$i]}" || status=1
  cat "$say/${targets[$i]}.txt"
done
exit $status
