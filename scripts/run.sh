#!/usr/bin/env bash
# Installs what is missing, builds the release configuration and starts the window.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset release
cmake --build --preset release -j2
if [[ -x build/release/app/primecheck ]]; then
  exec build/release/app/primecheck "$@"
fi
exec build/release/cli/primecheck-cli "$@"
