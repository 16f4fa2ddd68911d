#!/bin/sh
# Installs a Linux build tree into a scratch prefix and uses it from outside,
# as a program of someone else would. The install runs twice over files it
# does not own (another major version's library, another package's header),
# which stay, and over what its manifest says an earlier install left, which
# goes. Then: the consumer project configured with find_package on a prefix of
# the Runtime, HostStandins and Development components (each public header
# compiled alone under the exported standard), the same program built with
# pkg-config, a consumer asking for another major version (refused), the
# installed checker on the sample client, and the installed demo run from a
# moved copy of the prefix. Nothing here reads the build tree after the install.
#   sh tests/install/linux.sh <build tree> <scratch folder>
set -eu
[ $# -eq 2 ] || { echo "usage: $0 <build tree> <scratch folder>" >&2; exit 2; }
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
scratch=$2
fail() { echo "install test: $*" >&2; exit 1; }

rm -rf "$scratch"
mkdir -p "$scratch"
scratch=$(cd "$scratch" && pwd)
prefix="$scratch/prefix"

# Files the install does not own: another major version's library and its
# SONAME link (side by side, as a SONAME allows), a header another package put
# in include/vellogic/, a file of the user's beside the CMake package.
mkdir -p "$prefix/include/vellogic" "$prefix/lib/cmake/VelLogic"
: > "$prefix/lib/libvellogic.so.1.4.2"
ln -s libvellogic.so.1.4.2 "$prefix/lib/libvellogic.so.1"
echo '// a header of another package' > "$prefix/include/vellogic/Plugin.h"
echo '# the user'"'"'s own' > "$prefix/lib/cmake/VelLogic/Notes.cmake"
foreign="lib/libvellogic.so.1.4.2 lib/libvellogic.so.1 include/vellogic/Plugin.h
         lib/cmake/VelLogic/Notes.cmake"
cmake --install "$build" --prefix "$prefix" >/dev/null
version=$(PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config --modversion vellogic)
major=${version%%.*}
manifests="$prefix/share/vellogic/install-manifest-$major"
[ -s "$manifests/Headers.txt" ] || fail "the install wrote no manifest of its headers"

# An earlier install of this version that had a header and a package file
# more: its manifests list them, so the next install removes them.
echo '#error stale header of an earlier install' > "$prefix/include/vellogic/Removed.h"
echo 'message(FATAL_ERROR "stale package file")' > "$prefix/lib/cmake/VelLogic/Stale.cmake"
echo include/vellogic/Removed.h >> "$manifests/Headers.txt"
echo lib/cmake/VelLogic/Stale.cmake >> "$manifests/Development.txt"
# The same prefix again, reached as a packager would: DESTDIR and a prefix below it.
DESTDIR="$scratch" cmake --install "$build" --prefix /prefix >/dev/null
for stale in include/vellogic/Removed.h lib/cmake/VelLogic/Stale.cmake; do
  [ ! -e "$prefix/$stale" ] || fail "$stale of the earlier install is still there"
done
for kept in $foreign; do
  [ -e "$prefix/$kept" ] || [ -L "$prefix/$kept" ] || fail "the install removed $kept, not its own"
done
grep -q '^include/vellogic/VelLogic.h$' "$manifests/Headers.txt" ||
  fail "the second install wrote no manifest of its headers"
! grep -q Removed.h "$manifests/Headers.txt" || fail "the new manifest still lists Removed.h"

# The layout, and installed files that find each other without the build tree.
for file in include/vellogic/VelLogic.h lib/libvellogic.so "lib/libvellogic.so.$major" \
            "lib/libvellogic.so.$version" lib/cmake/VelLogic/VelLogicConfig.cmake \
            lib/cmake/VelLogic/VelLogicConfigVersion.cmake lib/pkgconfig/vellogic.pc \
            bin/vel_checker bin/veldat bin/vel_demo share/doc/VelLogic/LICENSE \
            share/doc/VelLogic/CHANGELOG.md share/vellogic/examples/client/ini; do
  [ -e "$prefix/$file" ] || fail "$file is not installed"
done
soname=$(readelf -d "$prefix/lib/libvellogic.so.$version" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
[ "$soname" = "libvellogic.so.$major" ] || fail "SONAME is '$soname'"
for elf in "$prefix"/lib/*.so "$prefix"/bin/*; do
  runpath=$(readelf -d "$elf" | sed -n 's/.*(R[UN]*PATH).*\[\(.*\)\]/\1/p')
  case "$runpath" in
    ""|'$ORIGIN'*) ;;
    *) fail "$elf runs with the path '$runpath'" ;;
  esac
done
if grep -rl -e "$build" -e "$source_dir" "$prefix/lib/cmake" "$prefix/lib/pkgconfig"; then
  fail "package files name the build or source tree"
fi

# Runs the consumer in a fresh working directory (the library reads ini/ and
# writes debug/ below it).
run_consumer() {
  rm -rf "$scratch/run" && mkdir "$scratch/run"
  (cd "$scratch/run" && "$1") || fail "$1 failed"
}

# 1. find_package, on a prefix that holds only the components a program
# needs to build and run (Development carries the headers), and with each
# public header compiled alone under the standard the package asks for.
for component in Runtime HostStandins Development; do
  cmake --install "$build" --prefix "$scratch/dev-prefix" --component $component >/dev/null
done
cmake -S "$source_dir/tests/install/consumer" -B "$scratch/cmake-consumer" -G Ninja \
      -DCMAKE_PREFIX_PATH="$scratch/dev-prefix" -DVEL_CONSUMER_VERSION="$major" \
      -DVEL_CONSUMER_HEADERS=ON >/dev/null
cmake --build "$scratch/cmake-consumer" >/dev/null
run_consumer "$scratch/cmake-consumer/vel_consumer"

# 2. pkg-config.
export PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
libdir=$(pkg-config --variable=libdir vellogic)
mkdir -p "$scratch/pc-consumer"
# shellcheck disable=SC2046
c++ -std=c++17 -o "$scratch/pc-consumer/vel_consumer" "$source_dir/tests/install/consumer/main.cpp" \
    $(pkg-config --cflags --libs vellogic) -Wl,-rpath,"$libdir"
run_consumer "$scratch/pc-consumer/vel_consumer"

# 3. Another major version is refused at configure time.
if cmake -S "$source_dir/tests/install/consumer" -B "$scratch/wrong-major" -G Ninja \
         -DCMAKE_PREFIX_PATH="$prefix" -DVEL_CONSUMER_VERSION="$((major + 1))" \
         >"$scratch/wrong-major.log" 2>&1; then
  fail "a consumer asking for version $((major + 1)) was not refused"
fi
grep -q "considered but not accepted" "$scratch/wrong-major.log" ||
  fail "refused, but not by the version file: $(cat "$scratch/wrong-major.log")"

# 4. The installed checker reads the sample client.
"$prefix/bin/vel_checker" "$source_dir/examples/client" >/dev/null ||
  fail "the installed vel_checker failed on examples/client"

# 5. The installed demo, from a copy of the prefix elsewhere (the original
# removed) and another working folder: it loads the library from ../lib and
# runs on the installed sample client, not on this source tree's.
cp -a "$prefix" "$scratch/moved"
rm -rf "$prefix"
mkdir "$scratch/demo-run"
(cd "$scratch/demo-run" && "$scratch/moved/bin/vel_demo" --out images >"$scratch/demo.txt" 2>&1) ||
  fail "the installed vel_demo failed: $(cat "$scratch/demo.txt")"
grep -q '^== client folder share/vellogic/examples/client (the installed sample client)$' \
  "$scratch/demo.txt" || fail "the installed vel_demo did not take the installed sample client"
grep -q "^== loading the logic library libvellogic.so.$major$" "$scratch/demo.txt" ||
  fail "the installed vel_demo did not load libvellogic.so.$major"
[ -f "$scratch/demo-run/images/demo-mode2.png" ] || fail "the installed vel_demo drew no images"
# The moved checker, started through PATH, links the rules of its SARIF form
# to the checks.md installed with it, not to this source tree's.
(cd "$scratch/demo-run" && PATH="$scratch/moved/bin:$PATH" vel_checker \
   "$scratch/moved/share/vellogic/examples/client" --format sarif >"$scratch/checker.sarif") ||
  fail "the installed vel_checker failed on the installed sample client"
grep -q "\"helpUri\": \"file://$scratch/moved/share/doc/VelLogic/checks.md#vl101-file-unreadable\"" \
  "$scratch/checker.sarif" ||
  fail "the installed vel_checker links: $(grep -m1 helpUri "$scratch/checker.sarif")"

echo "install test: $prefix held VelLogic $version; both consumers and the installed demo ran"
