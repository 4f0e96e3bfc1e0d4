#!/usr/bin/env bash
# The Windows programs: cross-builds the engine, primecheck-cli.exe, the Win32 window
# primecheck.exe and their tests with mingw-w64 (preset windows), runs the tests under wine (the
# window's in an X server of its own), and checks that primecheck-cli.exe writes the same
# protocol as the Linux build in build/ci (already built), byte for byte once its CR LF line
# ends are taken for LF. Prints the times of two larger runs on both.
set -euo pipefail
cd "$(dirname "$0")/.."
# The window's tests drive it on a screen: without one, the whole check runs under Xvfb, so that
# wine's desktop, started with the first program, has it too.
if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" "$0" "$@"
fi
linux=${1:-build/ci}/cli/primecheck-cli
windows=build/windows/cli/primecheck-cli.exe
export WINEPREFIX=$PWD/build/windows/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export LC_ALL=C

fail() {
  echo "windows check: $*" >&2
  exit 1
}

cmake --preset windows >/dev/null
cmake --build --preset windows -j2

# One wine server for the whole check, started before the first test and ended with the script.
# Wine programs that start side by side (ctest runs two tests at once), or while a server ends
# (wineboot's lingers for 3 s), race the server's start, and one of them may fail with "wine:
# chdir to <server folder>: No such file or directory".
if [[ ! -d "$WINEPREFIX" ]]; then wineboot --init >/dev/null 2>&1 || true; fi
# wineboot's server ends by itself a few seconds after it; one that an interrupted check left
# running for good is ended.
timeout 30 wineserver -w || wineserver -k 2>/dev/null || true
wineserver -p
trap 'wineserver -k 2>/dev/null || true' EXIT
# The first program of a fresh server starts wine's services (services.exe, rpcss.exe, …), which
# then live as long as the server and keep that program's standard output open: started here,
# they do not hold a test's output, which ctest would wait for until the test's time limit.
wine cmd.exe /c exit >/dev/null 2>&1 </dev/null
# Now and then a test program under wine prints that every test passed and then its process does
# not end (seen once in six fresh runs, never natively): a program that hits its time limit is run
# again, up to three times, while any failing test still fails at once.
ctest --preset windows --repeat after-timeout:3

# One file each without DLLs to carry: they may import only what every Windows has.
importsOf() {
  x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^\s*DLL Name: //p' |
    tr '[:upper:]' '[:lower:]' | sort | tr '\n' ' '
}
imports=$(importsOf "$windows")
[[ "$imports" == "kernel32.dll msvcrt.dll " ]] || fail "primecheck-cli.exe imports $imports"
echo "primecheck-cli.exe: $(stat -c %s "$windows") bytes, imports $imports"
window=build/windows/win/primecheck.exe
imports=$(importsOf "$window")
[[ "$imports" == "comctl32.dll comdlg32.dll gdi32.dll kernel32.dll msvcrt.dll user32.dll " ]] ||
  fail "primecheck.exe imports $imports"
echo "primecheck.exe: $(stat -c %s "$window") bytes, imports $imports"

# The release file: both programs and the short text in Russian and English, which Windows
# editors (old Notepad too) read as UTF-8 by its byte order mark, with CR LF line ends.
release=build/windows/primecheck-windows.zip
rm -rf build/windows/release "$release"
mkdir -p build/windows/release
cp "$window" "$windows" build/windows/release/
{ printf '\xEF\xBB\xBF'; sed 's/$/\r/' packaging/windows/README.txt; } >build/windows/release/README.txt
(cd build/windows/release && python3 -m zipfile -c ../primecheck-windows.zip primecheck.exe \
  primecheck-cli.exe README.txt)
listed=$(python3 -m zipfile -l "$release" | awk 'NR > 1 { print $1 }' | sort | tr '\n' ' ')
[[ "$listed" == "README.txt primecheck-cli.exe primecheck.exe " ]] || fail "the zip holds $listed"
echo "$release: $(stat -c %s "$release") bytes"

work=build/windows/compare
mkdir -p "$work"
# Every mode: series only, plain summary and detailed, factor mode, code page 1251, a comma,
# runs near 2^64 and from 10^13 (sieved blocks), runs that end with an error, and long count-only
# runs whose summaries come from prime counts (there with the engine's own prime iterator,
# libprimesieve's on Linux; Q up to 1.8·10^14 takes primes beyond 2^32).
runs=(
  "--start 1 --end 3 --residue 5 --series-only"
  "--start -1000 --end 1000 --residue 13 --series-only --encoding cp1251"
  ""
  "--start 0 --end 10 --detailed"
  "--start 1 --end 100000 --residue 11"
  "--start 1 --end 2000 --residue 7 --factors --detailed"
  "--start 1000000000000000 --end 1000000000002000 --residue 17 --factors --detailed"
  "--start 1e13 --end 10000000200000 --residue 1 --detailed --decimal-separator ,"
  "--start 1024819115206080000 --end 1024819115206086000 --residue 1 --detailed"
  "--start 0 --end 300 --residue 5 --factors --detailed --encoding cp1251"
  "--start 10 --end 20000 --detailed --encoding cp1251 --decimal-separator ,"
  # The last two Q below 2^64 of A = 5: past them the builds differ by design (the Windows build,
  # without big numbers, ends the run there).
  "--start 1024819115206086199 --end 1024819115206086200 --residue 5 --detailed"
  "--start abc"
  "--start 1e9 --end 1.1e9 --residue 17 --factors"
  "--start 0 --end 1e13 --residue 7"
  # The race of the six classes.
  "--race-table --to 1e11 --points 6"
)
for arguments in "${runs[@]}"; do
  read -ra argv <<<"$arguments"
  linuxStatus=0 windowsStatus=0
  "$linux" "${argv[@]}" >"$work/linux.out" 2>"$work/linux.err" || linuxStatus=$?
  wine "$windows" "${argv[@]}" >"$work/windows.out" 2>"$work/windows.err" </dev/null ||
    windowsStatus=$?
  ((linuxStatus == windowsStatus)) ||
    fail "'$arguments': exit status $windowsStatus on Windows, $linuxStatus on Linux"
  for stream in out err; do
    sed 's/$/\r/' "$work/linux.$stream" >"$work/expected.$stream"
    cmp -s "$work/expected.$stream" "$work/windows.$stream" ||
      fail "'$arguments': standard $stream differs from the Linux build's (CR LF lines)"
  done
  echo "same protocol: primecheck-cli ${arguments:-(no options)} ($(wc -l <"$work/linux.out") lines)"
done

# The same larger runs on both, median of three; the start of wine itself for comparison.
median() {
  local times=()
  for _ in 1 2 3; do
    local start=$(date +%s%N)
    "$@" >"$work/timed.out" </dev/null
    times+=($((($(date +%s%N) - start) / 1000000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n 2p
}
timedRuns=(
  "--start 1e13 --end 10000010000000"
  "--start 50000000000000000 --end 50000000000100000 --factors --detailed"
)
for arguments in "${timedRuns[@]}"; do
  read -ra argv <<<"$arguments"
  linuxTime=$(median "$linux" "${argv[@]}")
  cp "$work/timed.out" "$work/linux.out"
  windowsTime=$(median wine "$windows" "${argv[@]}")
  sed 's/$/\r/' "$work/linux.out" | cmp -s - "$work/timed.out" || fail "'$arguments' differs"
  echo "primecheck-cli $arguments: Linux $linuxTime ms, Windows build under wine $windowsTime ms"
done
echo "wine starting primecheck-cli.exe --version: $(median wine "$windows" --version) ms"
