#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: the release build (warnings as
# errors); its Debian package, installed, checked and removed; the Windows command line,
# cross-built and tested under wine against the release build; the tests under AddressSanitizer
# and UndefinedBehaviorSanitizer; the fuzzers.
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

echo "== Debian package: build, install, check, remove"
./scripts/package-check.sh build/ci

echo "== Windows command line: mingw-w64 cross-build, tests under wine, same protocols"
./scripts/windows-check.sh build/ci

echo "== AddressSanitizer + UndefinedBehaviorSanitizer build and tests"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cmake --preset sanitize
cmake --build --preset sanitize -j2
ctest --preset sanitize

echo "== fuzzers, ${FUZZ_SECONDS:-30} s each"
./scripts/fuzz.sh
