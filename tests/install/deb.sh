#!/bin/sh
# Takes the Linux archives of a release (tools/release.sh: a .tar.gz, the
# Debian packages and their debug-symbol packages) and uses them as a packager
# and a user would, without installing anything on this machine:
#  - lintian reports no error on the packages;
#  - the runtime package's Depends come from dpkg-shlibdeps, the -dev package
#    asks for exactly its runtime package;
#  - the packages unpacked with dpkg-deb -x into a folder: the consumer
#    project built with find_package and with pkg-config against it and run,
#    and the packaged checker and demo run on the packaged sample client;
#  - no install manifest in any archive;
#  - the library in Debian's multiarch folder, the stand-ins in a folder of
#    their own below it; libraries and programs stripped, and gdb finds
#    QueryVelLogic with its file and line through the library's build id in
#    the debug-symbol package; no file names the folder the release was built in.
#   sh tests/install/deb.sh <release folder> <scratch folder>
set -eu
[ $# -eq 2 ] || { echo "usage: $0 <release folder> <scratch folder>" >&2; exit 2; }
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
release=$(cd "$1" && pwd)
scratch=$2
fail() { echo "package test: $*" >&2; exit 1; }

rm -rf "$scratch"
mkdir -p "$scratch"
scratch=$(cd "$scratch" && pwd)

set -- "$release"/VelLogic-*-Linux.tar.gz
[ $# -eq 1 ] && [ -f "$1" ] || fail "$release holds no single VelLogic-<version>-Linux.tar.gz"
tarball=$1
version=${tarball##*/VelLogic-}
version=${version%-Linux.tar.gz}
major=${version%%.*}
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
runtime="$release/libvellogic${major}_${version}-1_amd64.deb"
dev="$release/libvellogic-dev_${version}-1_amd64.deb"
tools="$release/vellogic-tools_${version}-1_amd64.deb"
runtime_dbgsym="$release/libvellogic${major}-dbgsym_${version}-1_amd64.deb"
tools_dbgsym="$release/vellogic-tools-dbgsym_${version}-1_amd64.deb"
for archive in "$runtime" "$dev" "$tools" "$tarball" "$runtime_dbgsym" "$tools_dbgsym"; do
  [ -f "$archive" ] || fail "cpack made no $(basename "$archive")"
done

# lintian: warnings are allowed (docs/sdk.md says which remain and why), errors not.
command -v lintian >/dev/null || fail "no lintian (sh tools/deps.sh installs it)"
lintian --fail-on error --tag-display-limit 0 "$runtime" "$dev" "$tools" "$runtime_dbgsym" "$tools_dbgsym" \
        >"$scratch/lintian.txt" 2>&1 || fail "lintian reports errors: $(cat "$scratch/lintian.txt")"

depends=$(dpkg-deb -f "$runtime" Depends)
case "$depends" in
  *libc6*libstdc++6*) ;;
  *) fail "libvellogic$major depends on '$depends', not what dpkg-shlibdeps finds" ;;
esac
[ "$(dpkg-deb -f "$dev" Depends)" = "libvellogic$major (= $version-1)" ] ||
  fail "libvellogic-dev depends on '$(dpkg-deb -f "$dev" Depends)'"
for archive in "$runtime" "$dev" "$tools"; do
  package=$(dpkg-deb -f "$archive" Package)
  for doc in copyright changelog.Debian.gz; do
    dpkg-deb -c "$archive" | grep "\./usr/share/doc/$package/$doc$" >/dev/null ||
      fail "$package has no /usr/share/doc/$package/$doc"
  done
done
if { tar tzf "$tarball"; for a in "$runtime" "$dev" "$tools"; do dpkg-deb -c "$a"; done; } |
   grep install-manifest; then
  fail "an archive holds an install manifest"
fi

# The packages unpacked into a folder of their own.
root="$scratch/root"
for archive in "$runtime" "$dev" "$tools" "$runtime_dbgsym" "$tools_dbgsym"; do
  dpkg-deb -x "$archive" "$root"
done

# The layout: the library and its links in the multiarch folder, the
# stand-ins only in their own folder.
libdir="$root/usr/lib/$multiarch"
for file in "libvellogic.so.$version" "libvellogic.so.$major" libvellogic.so pkgconfig/vellogic.pc \
            cmake/VelLogic/VelLogicConfig.cmake vellogic/libvel_standin_3d.so \
            vellogic/libvel_standin_data.so vellogic/libvel_standin_graphics.so; do
  [ -e "$libdir/$file" ] || fail "no usr/lib/$multiarch/$file in the packages"
done
if find "$root/usr/lib" "$libdir" -maxdepth 1 -name 'libvel_standin*' | grep .; then
  fail "stand-ins in the shared library folder"
fi
[ "$(dpkg-deb -f "$runtime_dbgsym" Package)" = "libvellogic$major-dbgsym" ] ||
  fail "the runtime's debug symbols are in '$(dpkg-deb -f "$runtime_dbgsym" Package)'"
# Stripped, with the debug information in the dbgsym package by build id.
for elf in "$libdir/libvellogic.so.$version" "$libdir/vellogic/libvel_standin_3d.so" "$root/usr/bin/vel_checker"; do
  ! readelf -S "$elf" | grep -q '\.debug_info' || fail "$elf is not stripped"
  id=$(readelf -n "$elf" | sed -n 's/^ *Build ID: \([0-9a-f]*\)$/\1/p')
  rest=${id#??}
  [ -n "$id" ] && [ -f "$root/usr/lib/debug/.build-id/${id%"$rest"}/$rest.debug" ] ||
    fail "no usr/lib/debug/.build-id/ file for $elf (build id '$id')"
done
gdb -batch -nx -iex "set debug-file-directory $root/usr/lib/debug" -ex "info line QueryVelLogic" \
    "$libdir/libvellogic.so.$version" >"$scratch/gdb.txt" 2>&1 || true
grep -Eq '^Line [1-9][0-9]* of "logic/VelLogic\.cpp" starts at address' "$scratch/gdb.txt" ||
  fail "gdb did not find QueryVelLogic's file and line by build id: $(cat "$scratch/gdb.txt")"
# Nothing names the folder the release was built in (debug information included).
mkdir "$scratch/tar"
tar xzf "$tarball" -C "$scratch/tar"
if grep -rl "$release.work" "$root" "$scratch/tar"; then
  fail "files name the release's build folder $release.work"
fi
run() {
  rm -rf "$scratch/run" && mkdir "$scratch/run"
  (cd "$scratch/run" && "$@") >"$scratch/run.log" 2>&1 || fail "$* failed: $(cat "$scratch/run.log")"
}
cmake -S "$source_dir/tests/install/consumer" -B "$scratch/cmake-consumer" -G Ninja \
      -DCMAKE_PREFIX_PATH="$root/usr" -DVEL_CONSUMER_VERSION="$major" >/dev/null
cmake --build "$scratch/cmake-consumer" >/dev/null
run "$scratch/cmake-consumer/vel_consumer"
pc_dir=$(dirname "$(find "$root/usr/lib" -name vellogic.pc)")
libdir=$(PKG_CONFIG_PATH="$pc_dir" pkg-config --variable=libdir vellogic)
mkdir "$scratch/pc-consumer"
# shellcheck disable=SC2046
c++ -std=c++17 -o "$scratch/pc-consumer/vel_consumer" "$source_dir/tests/install/consumer/main.cpp" \
    $(PKG_CONFIG_PATH="$pc_dir" pkg-config --cflags --libs vellogic) -Wl,-rpath,"$libdir"
run "$scratch/pc-consumer/vel_consumer"
run "$root/usr/bin/vel_checker" "$root/usr/share/vellogic/examples/client"
# Its SARIF rules link the checks.md of its package, where the package put it.
"$root/usr/bin/vel_checker" "$root/usr/share/vellogic/examples/client" --format sarif \
  >"$scratch/checker.sarif" || fail "the packaged vel_checker failed in the SARIF form"
grep -q "\"helpUri\": \"file://$root/usr/share/doc/vellogic-tools/checks.md#vl101-" \
  "$scratch/checker.sarif" ||
  fail "the packaged vel_checker links: $(grep -m1 helpUri "$scratch/checker.sarif")"
run "$root/usr/bin/vel_demo" --out images
grep -q '(the installed sample client)$' "$scratch/run.log" ||
  fail "the packaged vel_demo did not run on the packaged sample client"

names=""
for archive in "$runtime" "$dev" "$tools" "$tarball"; do names="$names $(basename "$archive")"; done
echo "package test:$names made; lintian: no error," \
     "$(grep -c '^W:' "$scratch/lintian.txt") warnings; consumers, checker and demo ran"
