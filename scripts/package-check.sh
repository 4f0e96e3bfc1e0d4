#!/usr/bin/env bash
# Builds the Debian package from a configured build folder (default build/ci, already built),
# installs it with apt, checks what a desktop user gets, removes it and checks that no file of
# it is left. Needs root (or sudo): it installs into the running system.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/ci}
sudo_cmd=()
[[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive

fail() {
  echo "package check: $*" >&2
  exit 1
}

rm -f "$build"/primecheck_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/primecheck_*_amd64.deb)
echo "package: $deb, $(stat -c %s "$deb") bytes"
dpkg-deb -f "$deb" Depends Installed-Size
# The dependencies come from the programs' libraries (dpkg-shlibdeps), Qt's among them.
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6 (>=' || fail "no computed dependencies"

# A copy left by an earlier, interrupted check would hide files the package fails to remove.
if dpkg-query -W primecheck >/dev/null 2>&1; then "${sudo_cmd[@]}" apt-get purge -y -qq primecheck; fi
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "./$deb" >/dev/null
mapfile -t files < <(dpkg-query -L primecheck)

# The command line's default run: X from 1 to 100, A = 1, the summary only.
expected=$' ----------------------------------------------- \n Протокол работы программы \n\n'
expected+=$'Похожих на простые числа из выборки - 45\nЧисел, не прошедших проверку - 55\n'
expected+=$'Исключений - 55 % '
[[ "$(LC_ALL=C /usr/bin/primecheck-cli)" == "$expected" ]] ||
  fail "/usr/bin/primecheck-cli does not write the default protocol"

# Past 2^64 the engine loads its PARI module from the package's lib/primecheck.
big=$(LC_ALL=C /usr/bin/primecheck-cli --start 1024819115206086190 --end 1024819115206086210 \
  --residue 13) || fail "/usr/bin/primecheck-cli fails past 2^64: $big"
grep -q 'Похожих на простые числа из выборки - 2$' <<<"$big" ||
  fail "/usr/bin/primecheck-cli counts wrongly past 2^64: $big"

# The C++ library for other programs: its header, CMake package and pkg-config file.
[[ -f /usr/include/primecheck/primecheck.hpp ]] || fail "no header primecheck/primecheck.hpp"
printf '%s\n' "${files[@]}" | grep -q '/cmake/primecheck/primecheck-config.cmake$' ||
  fail "no CMake package"
[[ "$(pkg-config --modversion primecheck)" == "$(dpkg-deb -f "$deb" Version)" ]] ||
  fail "pkg-config does not find primecheck at the package's version"

# The Python module for Debian's python3, past 2^64 through the same PARI module (found from
# /usr/bin/python3 as from the programs in /usr/bin). Run from / so that no folder of the
# sources can stand in for the installed module.
(cd / && /usr/bin/python3 -c '
import primecheck
assert sum(primecheck.prime_counts(10**9, 4).values()) == 50847534
assert primecheck.is_prime(2**89 - 1) and not primecheck.is_prime(2**128 + 1)
assert primecheck.factor(2**128 + 1) == [(59649589127497217, 1), (5704689200685129054721, 1)]
') || fail "the Python module primecheck fails"

# The window starts offscreen, closes itself after a second and ends with 0.
status=0
QT_QPA_PLATFORM=offscreen PRIMECHECK_CLOSE_AFTER_MS=1000 timeout 60 /usr/bin/primecheck ||
  status=$?
((status == 0)) || fail "/usr/bin/primecheck ended with status $status"

desktop-file-validate /usr/share/applications/primecheck.desktop
metainfo=$(printf '%s\n' "${files[@]}" | grep '^/usr/share/metainfo/.*\.metainfo\.xml$') ||
  fail "no AppStream metainfo"
appstreamcli validate --no-net "$metainfo"
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" ||
  fail "the metainfo does not give the licence"
copyright=/usr/share/doc/primecheck/copyright
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$copyright" ||
  fail "no machine-readable copyright file"
grep -q '^License: GPL-3+' "$copyright" || fail "the copyright file does not give the licence"
[[ -f /usr/share/icons/hicolor/32x32/apps/primecheck.png ]] || fail "no 32x32 icon"
[[ -f /usr/share/icons/hicolor/scalable/apps/primecheck.svg ]] || fail "no scalable icon"
page=$(MANPAGER=cat MANWIDTH=80 man primecheck-cli 2>&1) || fail "man primecheck-cli: $page"
for option in --start --end --residue --factors --detailed --series-only --decimal-separator \
  --encoding --progress --no-progress; do
  grep -q -- "$option" <<<"$page" || fail "the man page lacks $option"
done
grep -q "EXIT STATUS" <<<"$page" || fail "the man page lacks its exit status section"
grep -q "SIGTERM" <<<"$page" || fail "the man page lacks the exit status of a stopped run"

"${sudo_cmd[@]}" apt-get purge -y -qq primecheck >/dev/null
dpkg-query -W primecheck >/dev/null 2>&1 && fail "still installed after purge"
for path in "${files[@]}"; do
  [[ -e "$path" ]] || continue
  # Directories may stay when another package shares them; nothing else may.
  [[ -d "$path" ]] && dpkg-query -S "$path" >/dev/null 2>&1 && continue
  fail "left behind after removal: $path"
done
echo "package check passed: installed, checked and removed without a trace"
