#!/usr/bin/env bash
# Runs clang-tidy 14 with the checks of .clang-tidy over the sources of the engine, the command
# line, the window and what the windows share, with the compile commands of a build folder
# (default build/ci; configured with the ci preset when it has none), and over the Win32 window
# (win/) with the compile commands of the mingw-w64 cross build, configured for them alone in
# build/tidy-windows (clang-tidy reads them as a MinGW target, with the cross compiler's C++
# library). Any finding fails the script.
#
# A file that was found clean is not read again while nothing it is made of changes: the key of
# its verdict is a hash of clang-tidy's version, .clang-tidy and the file's preprocessed text
# (every header it includes, with this checkout's folder taken out of the line markers so that
# another clone of the same sources shares the verdicts), kept in
# ${PRIMECHECK_TIDY_CACHE:-~/.cache/primecheck-tidy}. Only clean verdicts are kept. The keys of the
# units found clean in a run that found every unit clean are written to .ci/tidy-clean, which is
# committed with the sources: a new machine or a new clone then reads only the units whose text
# differs from the last clean run's (a changed file, and every unit that includes it), in place of
# every unit of the tree.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${1:-build/ci}

[[ -f $build/compile_commands.json ]] || cmake --preset ci >/dev/null
windows_build=build/tidy-windows
[[ -f $windows_build/compile_commands.json ]] ||
  cmake --preset windows -B "$windows_build" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
# The window's sources include the headers that uic and moc generate.
if [[ -f $build/app/Makefile || -f $build/build.ninja ]]; then
  cmake --build "$build" --target primecheck_window_autogen >/dev/null
fi

# The translation units of series/, cli/, app/ and desktop/ that this build compiles, and of win/
# that the cross build compiles, read from the compile commands once. Each unit's own command (the
# first given for it), with -E in place of -c and the output to standard output, goes into a file
# of its own in $commands: its words NUL-separated, the folder it runs in first; beside it, in a
# file ending .tidy, clang-tidy's own arguments for it (its compile commands, and for win/ the
# target and the C++ library's headers).
commands=$(mktemp -d)
trap 'rm -rf "$commands"' EXIT
mingw_cxx=/usr/lib/gcc/x86_64-w64-mingw32/12-posix/include/c++
mapfile -t sources < <(python3 - "$build" "$windows_build" "$root" "$commands" "$mingw_cxx" <<'PY'
import json, os, shlex, sys
build, windows_build, root, commands, mingw_cxx = sys.argv[1:6]
units = {}
for folder, wanted, tidy_args in (
        (build, ("series", "cli", "app", "desktop"), ["-p", build]),
        (windows_build, ("win",), ["-p", windows_build, "--extra-arg=--target=x86_64-w64-mingw32",
                                   "--extra-arg=-nostdinc++"] +
         [f"--extra-arg=-isystem{mingw_cxx}{sub}" for sub in ("", "/x86_64-w64-mingw32", "/backward")])):
    for entry in json.load(open(os.path.join(folder, "compile_commands.json"))):
        path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
        # C++ units only: the cross build lists the window's resource script too.
        if os.path.relpath(path, root).split(os.sep)[0] in wanted and path.endswith(".cpp"):
            units.setdefault(path, (entry, tidy_args))
for path in sorted(units):
    entry, tidy_args = units[path]
    args = entry.get("arguments") or shlex.split(entry["command"])
    # Past the compiler launcher (cmake -E env ... ccache) to the compiler itself.
    while args and (os.path.basename(args[0]) in ("cmake", "ccache") or args[0] in ("-E", "env")
                    or "=" in args[0]):
        args = args[1:]
    out = []
    skip = False
    for arg in args:
        if skip:
            skip = False
            continue
        if arg in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if arg in ("-c", "-MD", "-MMD"):
            continue
        out.append(arg)
    words = [entry["directory"]] + out + ["-E"]
    with open(os.path.join(commands, path.replace("/", "%")), "wb") as command:
        command.write(b"".join(word.encode() + b"\0" for word in words))
    with open(os.path.join(commands, path.replace("/", "%") + ".tidy"), "wb") as arguments:
        arguments.write(b"".join(word.encode() + b"\0" for word in tidy_args))
    print(path)
PY
)
((${#sources[@]} > 0)) || { echo "tidy: no sources in $build/compile_commands.json" >&2; exit 1; }

cache=${PRIMECHECK_TIDY_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/primecheck-tidy}
mkdir -p "$cache"
# The checks' file without its comments: a reworded reason keeps the verdicts.
tool_key=$( { clang-tidy-14 --version; grep -v '^ *#' .clang-tidy; } | sha256sum | cut -c1-64)
export build root cache tool_key commands
# The verdicts committed with the sources join this machine's.
committed=.ci/tidy-clean
if [[ -f $committed ]]; then
  while read -r key; do
    [[ $key =~ ^[0-9a-f]{64}$ ]] && : >"$cache/$key"
  done <"$committed"
fi

# tidy_one FILE: clang-tidy over one translation unit, unless its verdict is kept.
tidy_one() {
  local file=$1 key words tidy_args
  mapfile -d '' -t words <"$commands/${file//\//%}"
  mapfile -d '' -t tidy_args <"$commands/${file//\//%}.tidy"
  # A unit that does not preprocess gets no key: clang-tidy reads it and says why.
  key=$(set -o pipefail
        (cd "${words[0]}" && "${words[@]:1}" 2>/dev/null) | sed "s|$root|@|g" |
          sha256sum | cut -c1-64) || key=""
  if [[ -n $key ]]; then
    key=$(printf '%s %s %s' "$tool_key" "${tidy_args[*]:2}" "$key" | sha256sum | cut -c1-64)
    echo "$key" >"$commands/${file//\//%}.key"
    [[ -e $cache/$key ]] && return 0
  fi
  clang-tidy-14 "${tidy_args[@]}" --quiet --warnings-as-errors='*' \
    --header-filter="^$root/(series|cli|app|desktop|win)/" "$file" 2>&1 |
    sed -E '/^[0-9]+ warnings?( and [0-9]+ errors?)? generated\.$/d'
  local status=${PIPESTATUS[0]}
  ((status == 0)) && [[ -n $key ]] && : >"$cache/$key"
  return "$status"
}
export -f tidy_one

started=$SECONDS
# Two at a time, on the two cores; without clang's count of the warnings it kept quiet about.
kept_before=$(find "$cache" -type f | wc -l)
printf '%s\0' "${sources[@]}" | xargs -0 -n 1 -P 2 bash -c 'tidy_one "$1"' tidy_one
# Every unit is clean here (xargs ended the script otherwise): its keys become the committed ones.
cat "$commands"/*.key | sort -u >"$committed"
echo "tidy: ${#sources[@]} files clean in $((SECONDS - started)) s" \
  "($(($(find "$cache" -type f | wc -l) - kept_before)) read anew, the rest unchanged since a clean read)"
