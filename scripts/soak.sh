#!/usr/bin/env bash
# An hour of scripted play per mode under the sanitizers: games, deaths,
# boosts or splits, rewarded videos, spectating and settings, over and over.
# Fails when the process's memory after the first 20,000 frames grows by 5 %
# or more, or when a sanitizer reports anything.
#
#   scripts/soak.sh [FRAMES] [MODE...]     (defaults: 216000 frames, snakes and cells)
#
# Uses build-sanitize (configured and built here if missing), like test.sh.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
frames="${1:-216000}"
shift || true
modes=("$@")
((${#modes[@]})) || modes=(snakes cells)
warmup=20000
if ((frames <= warmup)); then
  echo "soak: FRAMES must be more than $warmup" >&2
  exit 2
fi

build=build-sanitize
if [[ ! -x "$build/platform/desktop/arena" ]]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DARENA_SANITIZE=ON -DARENA_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$build" --target arena >/dev/null
arena="$PWD/$build/platform/desktop/arena"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# One 30-second round: play, steer around, boost (snakes) or split (cells),
# leave the game-over panel by the video button or home, spectate and come
# back, open the settings and flip a switch. Taps that land while another
# screen is up are what a restless player does anyway.
write_script() {
  local mode="$1" out="$2"
  local f=10 round=0
  : >"$out"
  while ((f + 1800 < frames)); do
    {
      echo "$f down 0 0.5 0.5"
      echo "$((f + 1)) up 0 0.5 0.5"
      echo "$((f + 20)) down 1 0.5 0.3"
      local i
      for i in 1 2 3 4 5 6 7 8; do
        local x=$(((round * 37 + i * 53) % 80 + 10))
        local y=$(((round * 29 + i * 71) % 60 + 15))
        echo "$((f + 20 + i * 150)) move 1 0.$x 0.$y"
        if [[ "$mode" == cells ]]; then
          echo "$((f + 30 + i * 150)) down 2 0.5 0.5"
          echo "$((f + 31 + i * 150)) up 2 0.5 0.5"
          echo "$((f + 36 + i * 150)) down 2 0.5 0.5"
          echo "$((f + 37 + i * 150)) up 2 0.5 0.5"
        else
          echo "$((f + 30 + i * 150)) down 2 0.876 0.833"
          echo "$((f + 90 + i * 150)) up 2 0.876 0.833"
        fi
      done
      echo "$((f + 1300)) up 1 0.5 0.3"
      if ((round % 2 == 0)); then
        echo "$((f + 1320)) down 0 0.6213 0.6187"
        echo "$((f + 1321)) up 0 0.6213 0.6187"
      fi
      echo "$((f + 1500)) down 0 0.2574 0.6187"
      echo "$((f + 1501)) up 0 0.2574 0.6187"
      echo "$((f + 1560)) down 0 0.94 0.966"
      echo "$((f + 1561)) up 0 0.94 0.966"
      echo "$((f + 1640)) down 0 0.5 0.3"
      echo "$((f + 1641)) up 0 0.5 0.3"
      echo "$((f + 1680)) down 0 0.06 0.966"
      echo "$((f + 1681)) up 0 0.06 0.966"
      echo "$((f + 1720)) down 0 0.5 0.45"
      echo "$((f + 1721)) up 0 0.5 0.45"
      echo "$((f + 1760)) down 0 0.5 0.95"
      echo "$((f + 1761)) up 0 0.5 0.95"
    } >>"$out"
    f=$((f + 1800))
    round=$((round + 1))
  done
  echo "$warmup state $work/$mode-warm.json" >>"$out"
  sort -n -s -k1,1 -o "$out" "$out"
}

rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status" 2>/dev/null || echo 0; }

status=0
for mode in "${modes[@]}"; do
  script="$work/$mode.txt"
  write_script "$mode" "$script"
  ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:quarantine_size_mb=8" \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
    "$arena" --headless --mode "$mode" --frames "$frames" --seed 7 --data-dir "$work/$mode-data" \
    --script "$script" --host-log "$work/$mode-host.log" --state-out "$work/$mode-end.json" &
  pid=$!
  warm=0 peak=0
  while kill -0 "$pid" 2>/dev/null; do
    now="$(rss_kb "$pid")"
    if ((warm == 0)) && [[ -e "$work/$mode-warm.json" ]]; then warm="$now"; fi
    if ((warm > 0 && now > peak)); then peak="$now"; fi
    sleep 1
  done
  if ! wait "$pid"; then
    echo "soak $mode: the run failed" >&2
    status=1
    continue
  fi
  games="$(grep -c 'Game Over' "$work/$mode-host.log" || true)"
  if ((warm == 0)); then
    echo "soak $mode: ended before frame $warmup was measured" >&2
    status=1
    continue
  fi
  growth=$(((peak - warm) * 1000 / warm))
  echo "soak $mode: $frames frames, $games games over, memory $warm kB at frame $warmup, peak $peak kB after (+$((growth / 10)).$((growth % 10)) %)"
  if ((growth >= 50)); then
    echo "soak $mode: memory grew by 5 % or more" >&2
    status=1
  fi
done
exit "$status"
