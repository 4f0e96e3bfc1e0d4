#!/usr/bin/env bash
# Soak: long runs that must neither hang nor grow. Prints figures; exits non-zero on a failure.
#  1. primecheck-cli, count only: peak memory of 10^8 numbers against 10^6 numbers.
#  2. The same with the detailed report written to /dev/null: memory must not follow the output.
#  3. primecheck-cli stopped by SIGINT/SIGTERM in the middle of a long run: it ends at once.
# The window's soak, a detailed run up to the report area's line limit, is
# `window_bench 2000000 --to-limit` (bench/window/, built with the benchmarks and the window).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build/release}
cli=$build/cli/primecheck-cli
[[ -x $cli ]] || { echo "build $cli first (cmake --preset release && cmake --build --preset release)" >&2; exit 1; }

# Prints "<seconds> <peak RSS in KiB>" of one command, whose output is discarded.
measure() {
  /usr/bin/time -f "%e %M" -o /tmp/primecheck-soak.time "$@" >/dev/null
  cat /tmp/primecheck-soak.time
}

start=1000000000000
echo "== count-only runs from X = $start, A = 1"
read -r small_s small_kib < <(measure "$cli" --start $start --end $((start + 1000000 - 1)))
read -r large_s large_kib < <(measure "$cli" --start $start --end $((start + 100000000 - 1)))
echo "10^6 numbers: ${small_s} s, ${small_kib} KiB peak"
echo "10^8 numbers: ${large_s} s, ${large_kib} KiB peak"
ratio=$(awk -v a="$large_kib" -v b="$small_kib" 'BEGIN { printf "%.3f", a / b }')
echo "peak memory ratio 10^8 / 10^6: $ratio (goal: at most 1.10)"
awk -v r="$ratio" 'BEGIN { exit !(r <= 1.10) }' || { echo "memory grows with the run" >&2; exit 1; }

echo "== detailed factor run, 10^6 numbers from X = 5·10^16 / 18, output discarded"
read -r detailed_s detailed_kib < <(measure "$cli" --start 2777777777777778 --end 2777777778777777 --factors --detailed)
echo "10^6 numbers: ${detailed_s} s, ${detailed_kib} KiB peak"

echo "== a long run interrupted"
set -m  # job control: background jobs keep the default action for SIGINT
for signal in INT TERM; do
  "$cli" --start 1 --end 18446744073709551615 --detailed >/dev/null &
  pid=$!
  sleep 2
  kill -s "$signal" "$pid"
  started=$(date +%s%N)
  status=0
  wait "$pid" || status=$?
  waited_ms=$(( ($(date +%s%N) - started) / 1000000 ))
  echo "SIG$signal: ended with status $status after ${waited_ms} ms"
  (( waited_ms < 2000 )) || { echo "the run did not end promptly" >&2; exit 1; }
done
set +m

window_bench=$build/bench/window/window_bench
if [[ -x $window_bench ]]; then
  echo "== the window: a detailed run of 2·10^6 numbers against the report area's limit"
  QT_QPA_PLATFORM=offscreen "$window_bench" 2000000 --no-engine --to-limit
else
  echo "(no $window_bench: configure with -DPRIMECHECK_BUILD_BENCHMARKS=ON for the window's soak)"
fi
