#!/usr/bin/env bash
# Saves docs/screenshot.png: the window after its default run, drawn by a real X server (Xvfb).
# Usage: tests/app/take_screenshot.sh [build directory, default build/release]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
cmake --build "$build" -j2 --target window_screenshot
xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" "$build/tests/app/window_screenshot" docs/screenshot.png
echo "saved docs/screenshot.png"
