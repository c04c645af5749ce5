#!/usr/bin/env bash
# The C++ of the tree in the house style (.clang-format): `format.sh` rewrites
# the files in place; `format.sh --check` changes nothing and fails, naming
# each file, when one is not in the style.
set -euo pipefail
cd "$(dirname "$0")/.."
files=$(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
  bad=()
  for f in $files; do
    clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || bad+=("$f")
  done
  if [ ${#bad[@]} -gt 0 ]; then
    echo "Not in the house style (run make format):" >&2
    printf '  %s\n' "${bad[@]}" >&2
    exit 1
  fi
  echo "Every C++ file is in the house style."
else
  echo "$files" | xargs clang-format -i
fi
