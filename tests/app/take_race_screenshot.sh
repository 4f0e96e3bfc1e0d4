#!/usr/bin/env bash
# Saves docs/race.png: the race window after a race from 10 to 10^13, drawn by a real X server.
# Usage: tests/app/take_race_screenshot.sh [build directory, default build/release]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
cmake --build "$build" -j2 --target race_screenshot
xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" "$build/tests/app/race_screenshot" docs/race.png
echo "saved docs/race.png"
