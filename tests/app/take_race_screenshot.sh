#!/usr/bin/env bash
# Saves docs/race.png: the race window after a race from 10 to 10^13, drawn by a real X server.
# Usage: tests/app/take_race_screenshot.sh [build directory, default build/release]
exec "$(dirname "$0")/take_screenshot.sh" "${1:-build/release}" race_screenshot docs/race.png
