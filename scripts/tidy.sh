#!/usr/bin/env bash
# Runs clang-tidy 14 with the checks of .clang-tidy over the sources of the engine, the command
# line and the window, with the compile commands of a build folder (default build/ci; configured
# with the ci preset when it has none). Any finding fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${1:-build/ci}

[[ -f $build/compile_commands.json ]] || cmake --preset ci >/dev/null
# The window's sources include the headers that uic and moc generate.
if [[ -f $build/app/Makefile || -f $build/build.ninja ]]; then
  cmake --build "$build" --target primecheck_window_autogen >/dev/null
fi

# The translation units of series/, cli/ and app/ that this build compiles.
mapfile -t sources < <(python3 - "$build/compile_commands.json" "$root" <<'PY'
import json, os, sys
root = sys.argv[2]
paths = {os.path.normpath(os.path.join(entry["directory"], entry["file"]))
         for entry in json.load(open(sys.argv[1]))}
for path in sorted(paths):
    if os.path.relpath(path, root).split(os.sep)[0] in ("series", "cli", "app"):
        print(path)
PY
)
((${#sources[@]} > 0)) || { echo "tidy: no sources in $build/compile_commands.json" >&2; exit 1; }

started=$SECONDS
# Two at a time, on the two cores; without clang's count of the warnings it kept quiet about.
printf '%s\0' "${sources[@]}" |
  xargs -0 -n 1 -P 2 clang-tidy-14 -p "$build" --quiet --warnings-as-errors='*' \
    --header-filter="^$root/(series|cli|app)/" 2>&1 |
  sed -E '/^[0-9]+ warnings?( and [0-9]+ errors?)? generated\.$/d'
echo "tidy: ${#sources[@]} files clean in $((SECONDS - started)) s"
