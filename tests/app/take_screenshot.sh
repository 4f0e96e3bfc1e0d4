#!/usr/bin/env bash
# Saves a picture drawn by a real X server (Xvfb): by default docs/screenshot.png, the window after
# its default run.
# Usage: tests/app/take_screenshot.sh [build directory, default build/release] [program] [file]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
program=${2:-window_screenshot}
file=${3:-docs/screenshot.png}
cmake --build "$build" -j2 --target "$program"
xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" "$build/tests/app/$program" "$file"
echo "saved $file"
