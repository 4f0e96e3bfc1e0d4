#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: the release build (warnings as
# errors), then the same tests under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen

echo "== formatting"
./scripts/check-format.sh

echo "== release build and tests"
cmake --preset ci
cmake --build --preset ci -j2
ctest --preset ci

echo "== AddressSanitizer + UndefinedBehaviorSanitizer build and tests"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cmake --preset sanitize
cmake --build --preset sanitize -j2
ctest --preset sanitize

echo "== fuzzers, ${FUZZ_SECONDS:-30} s each"
./scripts/fuzz.sh
