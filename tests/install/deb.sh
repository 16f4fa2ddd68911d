#!/bin/sh
# Makes the Linux archives from an optimised build tree (cpack: a .tar.gz and
# the Debian packages) and uses them as a packager and a user would, without
# installing anything on this machine:
#  - lintian reports no error on the packages;
#  - the runtime package's Depends come from dpkg-shlibdeps, the -dev package
#    asks for exactly its runtime package;
#  - the packages unpacked with dpkg-deb -x into a folder: the consumer
#    project built with find_package and with pkg-config against it and run,
#    and the packaged checker and demo run on the packaged sample client;
#  - no install manifest in any archive.
#   sh tests/install/deb.sh <build tree> <scratch folder>
set -eu
[ $# -eq 2 ] || { echo "usage: $0 <build tree> <scratch folder>" >&2; exit 2; }
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
scratch=$2
fail() { echo "package test: $*" >&2; exit 1; }

rm -rf "$scratch"
mkdir -p "$scratch"
scratch=$(cd "$scratch" && pwd)

cpack --config "$build/CPackConfig.cmake" -B "$scratch/archives" >"$scratch/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$scratch/cpack.log")"
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
major=${version%%.*}
runtime="$scratch/archives/libvellogic${major}_${version}-1_amd64.deb"
dev="$scratch/archives/libvellogic-dev_${version}-1_amd64.deb"
tools="$scratch/archives/vellogic-tools_${version}-1_amd64.deb"
tarball="$scratch/archives/VelLogic-$version-Linux.tar.gz"
for archive in "$runtime" "$dev" "$tools" "$tarball"; do
  [ -f "$archive" ] || fail "cpack made no $(basename "$archive")"
done

# lintian: warnings are allowed (docs/sdk.md says which remain and why), errors not.
command -v lintian >/dev/null || fail "no lintian (sh tools/deps.sh installs it)"
lintian --fail-on error --tag-display-limit 0 "$runtime" "$dev" "$tools" \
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
for archive in "$runtime" "$dev" "$tools"; do
  dpkg-deb -x "$archive" "$root"
done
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
