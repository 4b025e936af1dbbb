#!/usr/bin/env bash
# Renews the golden runs (tests/golden/<mode>/): plays each mode's story.txt
# and writes what it played, its state dumps as dumps.golden and its shots as
# thumbnails, over the committed ones. Only for a change that is meant to
# alter play: commit the renewed goldens with that change and say in the
# commit message why play changed (git diff tests/golden shows which fields).
#
#   scripts/renew-goldens.sh [BUILD_DIR]     (default: build, configured here if missing)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
dir="${1:-build}"
if [[ ! -f "$dir/CMakeCache.txt" ]]; then
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$dir" --target arena tests_golden
(cd "$dir" && ARENA_RENEW_GOLDENS=1 tests/tests_golden --gtest_brief=1)
# The renewed goldens must hold: a second run compares against them.
(cd "$dir" && tests/tests_golden --gtest_brief=1)
git status --short tests/golden
