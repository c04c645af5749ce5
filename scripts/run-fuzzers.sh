#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time, each on a corpus
# of its own seeded from fuzz/seeds/ (and the game's scenes). Any crash, leak
# or hang fails the run; the input that caused it is left in the build folder.
set -euo pipefail
build=${1:?fuzz build folder}
seconds=${2:-60}
top=$(cd "$(dirname "$0")/.." && pwd)
status=0
for target in scene ad_settings taps sprite; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  cp -n "$top/fuzz/seeds/$target/"* "$corpus/" 2>/dev/null || true
  if [ "$target" = scene ]; then cp -n "$top/content/scenes/"*.json "$corpus/"; fi
  log="$build/$target.log"
  # The sprite target runs SDL_image, whose one known leak is suppressed by
  # full stack (the library keeps no frame pointers).
  env=()
  if [ "$target" = sprite ]; then
    env=(ASAN_OPTIONS=fast_unwind_on_malloc=0 "LSAN_OPTIONS=suppressions=$top/fuzz/sprite.lsan.supp")
  fi
  dict=()
  if [ -f "$top/fuzz/$target.dict" ]; then dict=(-dict="$top/fuzz/$target.dict"); fi
  if (cd "$build" && env "${env[@]}" "./fuzz/${target}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=1024 \
        "${dict[@]}" -print_final_stats=1 "corpus/$target") >"$log" 2>&1; then
    runs=$(grep -o 'Done [0-9]* runs' "$log" | tail -1)
    echo "fuzz $target: ${runs:-done} in ${seconds}s, corpus $(ls "$corpus" | wc -l) inputs"
  else
    echo "fuzz $target: FAILED; see $log"
    grep -E 'ERROR|SUMMARY|Test unit written' "$log" | head -5 || true
    status=1
  fi
done
exit $status
