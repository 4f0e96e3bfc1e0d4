#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test as named stages, each timed, with a
# table of the stages and their seconds at the end: formatting; the release build (warnings as
# errors, the MPI command line beside the plain one); clang-tidy over it; its tests; the MPI
# command line's tests under mpirun; its Debian package, installed, checked and removed; the
# Windows command line, cross-built and tested under wine against the release build; the tests
# under AddressSanitizer and UndefinedBehaviorSanitizer; the fuzzers. The first failing stage
# ends the run and names itself. Every tree builds only what its stage runs, through ninja and
# ccache.
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen

stage_names=()
stage_seconds=()

summary() {
  echo "== stages"
  for i in "${!stage_names[@]}"; do
    printf '%-14s %6s s\n' "${stage_names[$i]}" "${stage_seconds[$i]}"
  done
}

# stage NAME COMMAND...: runs the command in a subshell that stops at its first failing command.
stage() {
  local name=$1
  shift
  echo "== $name"
  local started=$SECONDS status=0
  set +e
  (
    set -e
    "$@"
  )
  status=$?
  set -e
  stage_names+=("$name")
  stage_seconds+=($((SECONDS - started)))
  if ((status != 0)); then
    summary
    echo "stage '$name' failed (status $status)" >&2
    exit "$status"
  fi
}

release_build() {
  cmake --preset ci
  cmake --build --preset ci -j2
}


sanitizers() {
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  export LSAN_OPTIONS=suppressions=$PWD/tests/sanitizers/lsan.supp
  cmake --preset sanitize
  cmake --build --preset sanitize -j2
  ctest --preset sanitize
}

stage dependencies ./scripts/install-deps.sh
stage format ./scripts/check-format.sh
stage build release_build
stage tidy ./scripts/tidy.sh build/ci
stage tests ctest --preset ci
stage mpi ctest --preset mpi
stage package ./scripts/package-check.sh build/ci
stage windows ./scripts/windows-check.sh build/ci
stage sanitizers sanitizers
stage fuzzers ./scripts/fuzz.sh
summary
