#!/bin/sh
# The main job: builds the logic library, the stand-in host libraries and the
# demo host (native preset), then runs the demo on a client folder (the sample
# client by default) and prints its transcript. The images of the three screen
# modes go to build/native/demo/ (or the folder given with --out).
#   sh tools/demo.sh [FOLDER] [--out DIR]
#   sh tools/demo.sh --windows [FOLDER] [--out DIR]   the Windows build, under Wine
set -eu
cd "$(dirname "$0")/.."
jobs="${VEL_JOBS:-2}"

if [ "${1:-}" = "--windows" ]; then
  shift
  sh tools/deps.sh
  cmake --preset win32 >/dev/null
  cmake --build --preset win32 -j "$jobs" --target vel_demo vellogic >/dev/null
  export WINEPREFIX="$PWD/build/win32/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  out="$PWD/build/win32/demo"
  exec sh cmake/wine-run.sh build/win32/bin/vel_demo.exe --out "$out" "$@"
fi

sh tools/deps.sh native
cmake --preset native >/dev/null
cmake --build --preset native -j "$jobs" --target vel_demo vellogic vel_checker veldat >/dev/null
exec build/native/bin/vel_demo --out "$PWD/build/native/demo" "$@"
