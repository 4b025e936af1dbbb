#!/usr/bin/env bash
# Checks every tracked C++ file against .clang-format without changing any;
# fails naming the files that differ. `clang-format -i FILE` mends one.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
total="$(git ls-files '*.cpp' '*.h' | wc -l)"
# clang-format names each file that differs in its "file:line:col: error:" lines.
mapfile -t failed < <(
  git ls-files -z '*.cpp' '*.h' |
    { xargs -0 -P "$(nproc)" -n 16 clang-format --dry-run --Werror 2>&1 || true; } |
    grep -E '^[^ ]+:[0-9]+:[0-9]+: error:' | cut -d: -f1 | sort -u
)
if ((${#failed[@]})); then
  printf 'format: %s\n' "${failed[@]}" >&2
  echo "format: ${#failed[@]} of $total files differ from .clang-format (clang-format -i mends them)" >&2
  exit 1
fi
echo "format: all $total files as .clang-format has them"
