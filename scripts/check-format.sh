#!/usr/bin/env bash
# Fails when a C++ source of the project drifts from .clang-format; `clang-format -i FILE` mends it.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.cpp' '*.hpp' | xargs -0 clang-format --dry-run -Werror
echo "formatting: every source follows .clang-format"
