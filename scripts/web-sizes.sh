#!/usr/bin/env bash
# Prints what the page downloads, file by file, as a server sends it gzipped.
set -euo pipefail
site=${1:-build/web}
total=0
while IFS= read -r file; do
  size=$(gzip -9c "$file" | wc -c)
  total=$((total + size))
  printf '%8d  %s\n' "$size" "${file#"$site"/}"
done < <(find "$site" -type f | sort)
printf '%8d  bytes gzipped in all\n' "$total"
