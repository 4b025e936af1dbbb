#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds, and runs every test: once in a plain build,
# then clang-tidy over it (scripts/tidy.sh), once under AddressSanitizer and
# UndefinedBehaviorSanitizer; then fuzzes every parser of outside input for a
# bounded time (scripts/fuzz.sh).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
bash scripts/setup.sh
# Every C++ file stays as .clang-format has it.
bash scripts/check-format.sh
jobs="$(nproc)"
run_suite() {
  local dir="$1"; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 300
  # ctest runs every test in a process of its own; here each program runs
  # whole, once, in a shuffled order, so that a test leaning on what another
  # left behind fails too. The seed is printed to run the same order again.
  # The programs run side by side, as ctest runs their tests; each one's
  # output is shown whole once it ends.
  local program name seed=$((RANDOM % 99999 + 1)) failed=0
  local logs="$dir/shuffled-logs"
  echo "every test program whole, shuffled with --gtest_random_seed=$seed"
  rm -rf "$logs" && mkdir -p "$logs"
  declare -A pids=()
  for program in "$dir"/tests/tests_*; do
    [[ -f "$program" && -x "$program" ]] || continue
    name="${program##*/}"
    (cd "$dir" && exec "tests/$name" --gtest_shuffle --gtest_random_seed="$seed" --gtest_brief=1) \
      >"$logs/$name.log" 2>&1 &
    pids[$name]=$!
  done
  for name in "${!pids[@]}"; do
    if wait "${pids[$name]}"; then
      echo "$name: passed"
    else
      echo "$name: FAILED (shuffled with --gtest_random_seed=$seed)"
      cat "$logs/$name.log"
      failed=1
    fi
  done
  return "$failed"
}
run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo
bash scripts/tidy.sh build
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
  run_suite build-sanitize -DCMAKE_BUILD_TYPE=Debug -DARENA_SANITIZE=ON -DARENA_BUILD_BENCH=OFF
bash scripts/fuzz.sh
