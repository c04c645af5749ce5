#!/usr/bin/env bash
# Prints what the page downloads, file by file, as a server sends it gzipped;
# then what the first start fetches (the program, the menu and chapter 1, as
# the build's first-start.txt lists them, with the service worker and the
# manifest), and the rest, fetched as the player comes near it.
set -euo pipefail
site=${1:-build/web}
total=0
first=0
declare -A at_first=()
if [[ -f "$site/first-start.txt" ]]; then
  while IFS= read -r file; do [[ -n "$file" ]] && at_first["$file"]=1; done < "$site/first-start.txt"
  at_first[sw.js]=1
  at_first[manifest.webmanifest]=1
fi
while IFS= read -r file; do
  name=${file#"$site"/}
  [[ "$name" == first-start.txt ]] && continue  # the build's own note, never fetched
  size=$(gzip -9c "$file" | wc -c)
  total=$((total + size))
  mark=' '
  if [[ -n "${at_first[$name]:-}" ]]; then
    first=$((first + size))
    mark='*'
  fi
  printf '%8d %s %s\n' "$size" "$mark" "$name"
done < <(find "$site" -type f | sort)
printf '%8d    bytes gzipped in all\n' "$total"
if [[ ${#at_first[@]} -gt 0 ]]; then
  printf '%8d  * bytes gzipped at the first start (budget 150000)\n' "$first"
fi
