#!/usr/bin/env bash
# Prints what the page downloads, file by file, as a server sends it gzipped,
# and the first start's download: what the page needs before the first scene
# shows (the page, its script, the wasm, the service worker and the
# manifest); icons and sounds come after, and are counted apart.
set -euo pipefail
site=${1:-build/web}
total=0
first=0
while IFS= read -r file; do
  size=$(gzip -9c "$file" | wc -c)
  total=$((total + size))
  name=${file#"$site"/}
  case "$name" in
    index.html | index.js | index.wasm | sw.js | manifest.webmanifest) first=$((first + size)) ;;
  esac
  printf '%8d  %s\n' "$size" "$name"
done < <(find "$site" -type f | sort)
printf '%8d  bytes gzipped in all\n' "$total"
printf '%8d  bytes gzipped at the first start (page, script, wasm, service worker, manifest; budget 150 KB)\n' "$first"
