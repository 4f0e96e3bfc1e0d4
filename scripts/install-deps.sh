#!/usr/bin/env bash
# Installs the Debian 12 packages that building, testing and benchmarking need.
# Only what is missing is installed, so a second call costs a dpkg query.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools libgl1-mesa-dev qt6-translations-l10n
  qt6-charts-dev libqt6opengl6-dev  # the chart; Qt6Charts's CMake files need Qt6OpenGL's
  libcli11-dev libgtest-dev libgmock-dev libbenchmark-dev
  libprimesieve-dev primesieve libflint-dev primecount libprimecount-dev
  # Proofs and factoring past 2^64; gp for the benchmarks that compare with it
  libpari-dev pari-gp
  # The MPI build of the command line (a count split over processes and hosts)
  libopenmpi-dev openmpi-bin
  clang clang-format clang-tidy libclang-rt-14-dev valgrind xvfb xauth fonts-dejavu-extra locales
  # The Debian package and its checks; the Windows cross-build and wine to test it
  file help2man man-db desktop-file-utils appstream
  g++-mingw-w64-x86-64-posix googletest wine wine64
  # The Python module (Debian's python3) and its tests: libprimecount's π, gmpy2 and sympy for the
  # benchmarks, matplotlib for the plot of docs/python.md
  python3-dev pybind11-dev python3-pybind11 python3-pytest python3-primecountpy python3-gmpy2
  python3-sympy python3-matplotlib
  python3-cysignals-bare  # primecountpy imports it, though its package does not depend on it
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Locales the command line's tests run under: a comma as decimal separator, and a character set
# other than UTF-8. Generated only when missing.
sudo_cmd=()
[[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
for wanted in ru_RU:UTF-8:ru_RU.utf8 ru_RU:CP1251:ru_RU.cp1251; do
  IFS=: read -r source charmap name <<<"$wanted"
  if ! locale -a 2>/dev/null | grep -qx "$name"; then
    echo "Generating the locale $name"
    "${sudo_cmd[@]}" localedef -i "$source" -f "$charmap" "$name"
  fi
done
