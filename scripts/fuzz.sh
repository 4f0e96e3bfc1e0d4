#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan) and runs each for FUZZ_SECONDS (default
# 30) from its seed corpus under tests/fuzz/corpus/. A finding fails the script and leaves the
# input as build/fuzz/findings/<target>/crash-*; turn it into a regression seed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-30}

targets=(input_reading number_text calculation_run prime_count)
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j2 --target "${targets[@]/%/_fuzzer}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for target in "${targets[@]}"; do
  work=build/fuzz/corpus/$target
  findings=build/fuzz/findings/$target
  mkdir -p "$work" "$findings"
  echo "== fuzzing $target for ${seconds}s"
  status=0
  build/fuzz/tests/fuzz/${target}_fuzzer "$work" "tests/fuzz/corpus/$target" \
    -max_total_time="$seconds" -max_len=256 -timeout=10 -artifact_prefix="$findings/" \
    -print_final_stats=1 >"$findings.log" 2>&1 || status=$?
  grep -E "^stat::number_of_executed_units|^Done" "$findings.log" || true
  if ((status != 0)); then
    tail -n 40 "$findings.log" >&2
    echo "fuzzer $target failed (status $status): $(ls "$findings")" >&2
    exit 1
  fi
done
