#!/usr/bin/env bash
# The C++ of the tree in the house style (.clang-format): `format.sh` rewrites
# the files in place; `format.sh --check` changes nothing and fails, naming
# each file, when one is not in the style.
set -euo pipefail
cd "$(dirname "$0")/.."
files=$(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
  # One clang-format a file, as many at once as there are cores; each names
  # its file when it is not in the style.
  bad=$(echo "$files" | xargs -P "$(nproc)" -n 8 sh -c \
    'for f; do clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || echo "  $f"; done' sh | sort)
  if [ -n "$bad" ]; then
    echo "Not in the house style (run make format):" >&2
    echo "$bad" >&2
    exit 1
  fi
  echo "Every C++ file is in the house style."
else
  echo "$files" | xargs clang-format -i
fi
