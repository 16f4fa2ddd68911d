#!/bin/sh
# Builds a program that embeds the library from this source tree, once with
# add_subdirectory and once with FetchContent (offline, the local tree), and
# runs it. tests/install/embedded/ fails to configure when more than the
# library comes along (tests, tools, their third-party packages). The
# generated vellogic/Version.h lies in the library's own build folder, not in
# the embedding project's.
#   sh tests/install/embedded.sh <scratch folder>
set -eu
[ $# -eq 1 ] || { echo "usage: $0 <scratch folder>" >&2; exit 2; }
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$1
jobs="${VEL_JOBS:-2}"
fail() { echo "embedding test: $*" >&2; exit 1; }

rm -rf "$scratch"
mkdir -p "$scratch"
scratch=$(cd "$scratch" && pwd)

for way in subdirectory fetchcontent; do
  tree="$scratch/$way"
  cmake -S "$source_dir/tests/install/embedded" -B "$tree" -G Ninja -DVEL_EMBED=$way \
        -DVEL_SOURCE_DIR="$source_dir" >"$scratch/$way.log" 2>&1 ||
    fail "$way: configure failed: $(cat "$scratch/$way.log")"
  cmake --build "$tree" -j "$jobs" >>"$scratch/$way.log" 2>&1 ||
    fail "$way: build failed: $(tail -40 "$scratch/$way.log")"
  case $way in
    subdirectory) own="$tree/vellogic" ;;
    fetchcontent) own="$tree/_deps/vellogic-build" ;;
  esac
  [ -f "$own/include/vellogic/Version.h" ] || fail "$way: no Version.h in the library's build folder"
  [ ! -e "$tree/include/vellogic/Version.h" ] || fail "$way: Version.h in the embedding project's folder"
  mkdir "$tree/run"
  (cd "$tree/run" && "$tree/vel_consumer") >>"$scratch/$way.log" 2>&1 ||
    fail "$way: the program failed: $(tail -5 "$scratch/$way.log")"
done
echo "embedding test: add_subdirectory and FetchContent built the library only; the program ran"
