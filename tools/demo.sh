#!/bin/sh
# The main job: builds the logic library, the stand-in host libraries and the
# tools (an optimised build, the "tools" preset), then runs the demo on a
# client folder (the sample client by default) and prints its transcript. The
# images of the three screen modes go to build/tools/demo/ (Windows:
# build/win32/demo/), or to the folder given with --out.
#   sh tools/demo.sh [--windows] [FOLDER] [--out DIR]     (options in any order)
# Exit status: the demo's (0 done); 1 when the build fails, with its output shown.
set -eu
cd "$(dirname "$0")/.."
jobs="${VEL_JOBS:-2}"

windows=0
out=""
folder=""
while [ $# -gt 0 ]; do
  case "$1" in
    --windows) windows=1 ;;
    --out) [ $# -ge 2 ] || { echo "demo.sh: --out needs a folder" >&2; exit 2; }
           out="$2"; shift ;;
    --out=*) out="${1#--out=}" ;;
    -h|--help) sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "demo.sh: unknown option $1" >&2; exit 2 ;;
    *) [ -z "$folder" ] || { echo "demo.sh: one client folder only" >&2; exit 2; }
       folder="$1" ;;
  esac
  shift
done

# Runs a build step quietly; on failure shows its output and stops.
build() {
  log="$(mktemp)"
  if ! "$@" >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    echo "demo.sh: the build failed (above: its output)" >&2
    exit 1
  fi
  rm -f "$log"
}

if [ "$windows" -eq 1 ]; then
  preset=win32
  [ -n "$out" ] || out="build/win32/demo"
  echo "demo.sh: building the Windows library and demo (preset win32); images go to $out" >&2
  build sh tools/deps.sh
  build cmake --preset win32
  build cmake --build --preset win32 -j "$jobs" --target vel_demo vellogic
else
  preset=tools
  [ -n "$out" ] || out="build/tools/demo"
  echo "demo.sh: building the library and the tools (preset tools, optimised); images go to $out" >&2
  build sh tools/deps.sh native
  build cmake --preset tools
  build cmake --build --preset tools -j "$jobs"
fi

set -- --out "$out"
[ -z "$folder" ] || set -- "$folder" "$@"
if [ "$preset" = win32 ]; then
  export WINEPREFIX="$PWD/build/win32/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  exec sh cmake/wine-run.sh build/win32/bin/vel_demo.exe "$@"
fi
exec build/tools/bin/vel_demo "$@"
