#!/usr/bin/env bash
# Saves the picture of the Win32 window for docs/windows.md: primecheck.exe under wine on Xvfb,
# after a detailed
# run of the default series. Usage: tests/win/take_screenshot.sh [file, default docs/windows.png]
set -euo pipefail
cd "$(dirname "$0")/../.."
file=${1:-docs/windows.png}
if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" "$0" "$@"
fi
cmake --build --preset windows -j2 --target primecheck_win32 window_screenshot
export WINEPREFIX=$PWD/build/windows/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
ready=build/windows/screenshot.ready
rm -f "$ready"
# Without a window manager on Xvfb, wine draws the frame and the title bar itself when its
# windows are not managed.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null
wine build/windows/tests/win/window_screenshot.exe "$(winepath -w "$ready")" &
for _ in $(seq 120); do [[ -f "$ready" ]] && break; sleep 0.5; done
[[ -f "$ready" ]] || { echo "take_screenshot: the window did not get ready" >&2; exit 1; }
# The window's outer rectangle: 870 × 640 at 227, 167.
xwd -root -silent | python3 tests/win/xwd_to_png.py "$file" 227,167,870,640
wineserver -k 2>/dev/null || true
echo "saved $file"
