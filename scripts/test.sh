#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test as named stages, each timed, with a
# table of the stages and their seconds at the end: formatting; the release build (warnings as
# errors, the MPI command line beside the plain one); clang-tidy over it; its tests; the Python
# module's tests; the C++ library installed and an example program built against it; the MPI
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

# The Python module's tests with Debian's python3, against the ci tree's module and command line.
# pytest's status 5 (no tests collected) fails the stage like any other failure.
python_module() {
  PYTHONPATH="$PWD/build/ci/python" PRIMECHECK_CLI="$PWD/build/ci/cli/primecheck-cli" \
    /usr/bin/python3 -m pytest -q tests/python
}

# The library installed into a temporary prefix by cmake --install, and the example program built
# against it twice: through its CMake package, and by hand with its pkg-config file.
library_example() {
  local prefix
  prefix=$(mktemp -d)
  trap 'rm -rf "$prefix"' RETURN
  cmake --install build/ci --prefix "$prefix" --component library
  cmake --install build/ci --prefix "$prefix" --component development
  cmake -S examples -B "$prefix/example" -G Ninja -DCMAKE_PREFIX_PATH="$prefix"
  cmake --build "$prefix/example"
  "$prefix/example/chebyshev_race" 6 | grep -qx '10^6: 39322 primes 4k + 3, 39175 primes 4k + 1'
  local pc_dir
  pc_dir=$(dirname "$(find "$prefix" -name primecheck.pc)")
  # shellcheck disable=SC2046 # the flags are separate words
  c++ -o "$prefix/chebyshev_race_pc" examples/chebyshev_race.cpp \
    $(PKG_CONFIG_PATH="$pc_dir" pkg-config --define-variable=prefix="$prefix" --cflags --libs primecheck)
  LD_LIBRARY_PATH="$(dirname "$pc_dir")" "$prefix/chebyshev_race_pc" 2 | grep -qx '4k + 1 first leads at 26861'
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
stage python python_module
stage library library_example
stage mpi ctest --preset mpi
stage package ./scripts/package-check.sh build/ci
stage windows ./scripts/windows-check.sh build/ci
stage sanitizers sanitizers
stage fuzzers ./scripts/fuzz.sh
summary
