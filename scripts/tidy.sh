#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over every translation unit
# of a configured build (its compile_commands.json), side by side, and fails
# on any finding; only the findings are printed.
#   scripts/tidy.sh [BUILD_DIR] [FILE_REGEX...]   (default: build, every file)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
(($#)) && shift
if [[ ! -f "$build/compile_commands.json" ]]; then
  echo "tidy: no $build/compile_commands.json; configure the build first" >&2
  exit 2
fi
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
status=0
run-clang-tidy -p "$build" -j "$(nproc)" -quiet "$@" >"$log" 2>&1 || status=$?
# run-clang-tidy colours its output and echoes every command; keep the findings.
sed -e 's/\x1b\[[0-9;]*m//g' "$log" |
  grep -v -E '^(clang-tidy(-[0-9]+)? |[0-9]+ warnings? (and [0-9]+ errors? )?generated|Suppressed [0-9]+ warnings|Use -header-filter|Running clang-tidy|Error while processing)' ||
  true
if ((status != 0)); then
  echo "tidy: findings above (checks in .clang-tidy; a meant one takes NOLINT(check) and a reason)" >&2
  exit 1
fi
echo "tidy: clean"
