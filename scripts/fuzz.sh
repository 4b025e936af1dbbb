#!/usr/bin/env bash
# Fuzzes every parser of outside input (fuzz/): builds the targets with clang,
# libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer in build-fuzz/,
# runs every kept reproducer (fuzz/regressions/) once, then fuzzes each target
# for a bounded time, from its seeds (fuzz/corpus/) and what earlier runs
# found (build-fuzz/corpus/). Fails on any crash, broken promise, leak, hang
# or sanitizer report, and leaves the input that showed it in
# build-fuzz/findings/<target>/.
#
#   scripts/fuzz.sh [SECONDS]   fuzz each target SECONDS seconds (default: the
#                               targets share FUZZ_BUDGET seconds, 60 unless set)
#   FUZZ_JOBS=N                 fuzzing processes at once (default: processors)
#   FUZZ_TARGETS="a b"          only these targets
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/setup.sh

dir=build-fuzz
all_targets=(save_file save_content preferences catalogue atlas bitmap_font script host_message server_decoder
             client_decoder)
read -r -a targets <<<"${FUZZ_TARGETS:-${all_targets[*]}}"
# Longest input per target: room for its largest seed and for nesting deeper
# than the JSON reader's limit, no more (longer inputs only run slower).
declare -A max_len=([save_file]=4096 [save_content]=4096 [preferences]=2048 [catalogue]=8192
                    [atlas]=10240 [bitmap_font]=20480 [script]=4096 [host_message]=4096
                    [server_decoder]=1300 [client_decoder]=8192)
# The words of each input's format (fuzz/dicts/), joined into one dictionary.
declare -A dicts=([save_file]="json save" [save_content]="json save" [preferences]="preferences"
                  [catalogue]="json catalogue" [atlas]="atlas" [bitmap_font]="bitmap_font"
                  [script]="script json host" [host_message]="host json"
                  [server_decoder]="online" [client_decoder]="online")

jobs="${FUZZ_JOBS:-$(nproc)}"
count=${#targets[@]}
rounds=$(( (count + jobs - 1) / jobs ))
if [[ $# -ge 1 ]]; then
  seconds="$1"
else
  seconds=$(( ${FUZZ_BUDGET:-60} / rounds ))
  (( seconds >= 10 )) || seconds=10
fi
# Spare processors become extra workers of each target (libFuzzer's fork mode).
workers=$(( jobs / count ))
(( workers >= 1 )) || workers=1

CC="${CC:-clang}" CXX="${CXX:-clang++}" cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DARENA_FUZZ=ON -DARENA_BUILD_TESTS=OFF -DARENA_BUILD_BENCH=OFF >/dev/null
cmake --build "$dir" --target arena_fuzzers

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Targets write their scratch files here; in memory where the system offers it.
scratch="$(mktemp -d "${TMPDIR:-$( [[ -d /dev/shm ]] && echo /dev/shm || echo /tmp)}/arena-fuzz.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
export TMPDIR="$scratch"

echo "fuzz: replaying fuzz/regressions"
ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 120

echo "fuzz: ${count} targets, ${seconds} s each, ${jobs} at once, ${workers} worker(s) each"
logs="$dir/logs"
mkdir -p "$logs"
pids=()
names=()
run_target() {
  local name="$1" corpus="$dir/corpus/$1" findings="$dir/findings/$1" dict="$dir/dicts/$1.dict"
  mkdir -p "$corpus" "$findings" "$dir/dicts"
  local part
  for part in ${dicts[$name]}; do cat "fuzz/dicts/$part.dict"; done >"$dict"
  local fork=()
  (( workers > 1 )) && fork=(-fork="$workers")
  "$dir/fuzz/fuzz_$name" "${fork[@]}" -max_total_time="$seconds" -max_len="${max_len[$name]}" -dict="$dict" \
    -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$findings/" "$corpus" "fuzz/corpus/$name" </dev/null >"$logs/$name.log" 2>&1
}
failed=()
wait_one() {
  local pid="${pids[0]}" name="${names[0]}"
  pids=("${pids[@]:1}")
  names=("${names[@]:1}")
  if wait "$pid"; then
    echo "fuzz: $name: $(grep -m1 -o 'Done [0-9]* runs' "$logs/$name.log" || echo done)"
  else
    failed+=("$name")
    echo "fuzz: $name FAILED; log: $logs/$name.log, input: $dir/findings/$name/" >&2
    grep -m3 -E "fuzz check failed|ERROR: |runtime error|SUMMARY" "$logs/$name.log" >&2 || true
  fi
}
for name in "${targets[@]}"; do
  run_target "$name" &
  pids+=("$!")
  names+=("$name")
  (( ${#pids[@]} < jobs )) || wait_one
done
while (( ${#pids[@]} )); do wait_one; done

if (( ${#failed[@]} )); then
  echo "fuzz: findings in ${failed[*]}" >&2
  exit 1
fi
echo "fuzz: no findings"
