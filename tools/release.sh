#!/bin/sh
# Builds every release artifact, optimised, from the tree as committed (HEAD,
# or VEL_RELEASE_COMMIT), into OUT (default build/release/):
#   VelLogic-<version>-win32-sdk.zip           the Windows SDK (docs/sdk.md)
#   VelLogic-<version>-Linux.tar.gz            the whole Linux install
#   libvellogic<major>_<version>-1_amd64.deb, libvellogic-dev_..., vellogic-tools_...
#   libvellogic<major>-dbgsym_..., vellogic-tools-dbgsym_...   their debug symbols
#   SHA256SUMS
# and prints each file with its sha256. Two runs on one commit give the same
# bytes wherever the checkout and OUT lie and whenever they run:
# SOURCE_DATE_EPOCH is the commit's time unless set; the Linux build maps its
# paths (cmake/Reproducible.cmake); the Windows build runs in one fixed folder,
# VEL_RELEASE_ROOT (default /tmp/vellogic-release, made 0700, one run at a
# time), since Debian 12's clang 14 writes each compiler command line, with its
# absolute paths, into the PDBs (docs/sdk.md, "Reproducible builds").
#   sh tools/release.sh [OUT]          environment: VEL_JOBS (default 2)
set -eu
umask 022
cd "$(dirname "$0")/.."
source_dir=$(pwd)
[ $# -le 1 ] || { echo "usage: sh tools/release.sh [OUT]" >&2; exit 2; }
out=${1:-build/release}
jobs=${VEL_JOBS:-2}
commit=${VEL_RELEASE_COMMIT:-HEAD}
root=${VEL_RELEASE_ROOT:-/tmp/vellogic-release}
fail() { echo "release: $*" >&2; exit 2; }
# Shows a text with every byte outside printable ASCII as "?" (names come
# from the command line and the environment).
shown() { printf '%s' "$1" | LC_ALL=C tr -c ' -~' '?'; }

case "$jobs" in ''|*[!0-9]*) fail "VEL_JOBS is no number" ;; esac
sha=$(git rev-parse --verify --quiet "$commit^{commit}") || fail "no commit $(shown "$commit")"
: "${SOURCE_DATE_EPOCH:=$(git log -1 --format=%ct "$sha")}"
export SOURCE_DATE_EPOCH
case "$SOURCE_DATE_EPOCH" in ''|*[!0-9]*) fail "SOURCE_DATE_EPOCH is no number of seconds" ;; esac
export LC_ALL=C

# OUT: a folder of ours; only the files a release makes are replaced in it.
if [ -L "$out" ] || { [ -e "$out" ] && [ ! -d "$out" ]; }; then
  fail "OUT $(shown "$out") is no folder"
fi
mkdir -p "$out"
out=$(cd "$out" && pwd)
work="$out.work"
[ ! -L "$work" ] || fail "$(shown "$work") is a link"

# Exports the commit's tree into <folder> (made anew).
export_tree() {
  rm -rf "$1"
  mkdir -p "$1"
  git archive --format=tar "$sha" | tar -x -C "$1" --no-same-owner
}

# Configures, builds and packs a tree: <source> <build> <packages> [cmake options...]
build_and_pack() {
  src=$1 build=$2 packages=$3
  shift 3
  rm -rf "$build" "$packages"
  cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEL_BUILD_TESTS=OFF \
        -DVEL_RELEASE=ON -DVEL_WERROR=ON "$@" >"$build.log" 2>&1 ||
    fail "configuring $(shown "$build") failed: $(tail -20 "$build.log")"
  cmake --build "$build" -j "$jobs" >>"$build.log" 2>&1 ||
    fail "building $(shown "$build") failed: $(tail -40 "$build.log")"
  cpack --config "$build/CPackConfig.cmake" -B "$packages" >>"$build.log" 2>&1 ||
    fail "packing $(shown "$build") failed: $(tail -40 "$build.log")"
}

# 1. Linux: wherever the work folder lies (paths mapped).
mkdir -p "$work"
export_tree "$work/src"
# Optimised with debug information (-g), which the debug-symbol packages hold.
build_and_pack "$work/src" "$work/linux" "$work/linux-packages" -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_C_FLAGS=-g -DCMAKE_CXX_FLAGS=-g

# 2. Windows: in the fixed folder, one run at a time.
if [ -L "$root" ] || { [ -e "$root" ] && [ ! -d "$root" ]; }; then
  fail "VEL_RELEASE_ROOT $(shown "$root") is no folder"
fi
mkdir -m 0700 "$root" 2>/dev/null || true
[ "$(stat -c %u "$root")" = "$(id -u)" ] || fail "$(shown "$root") belongs to someone else"
chmod 0700 "$root"
exec 9>"$root/lock"
flock -w 7200 9 || fail "$(shown "$root") stayed locked"
export_tree "$root/src"
build_and_pack "$root/src" "$root/win32" "$root/win32-packages" \
  --toolchain "$root/src/cmake/toolchain-clang-mingw-i686.cmake"

# Remakes a debug-symbol package as Debian's tools make one: <.ddeb> <.deb>.
# cpack's lists its files' md5sums under the staging folder's absolute path
# and has no documentation folder; here the sums are of the package's own
# paths, and usr/share/doc/<package> links to the documents of the package
# it debugs (which it depends on). dpkg-deb dates the entries from
# SOURCE_DATE_EPOCH and orders them.
remake_dbgsym() {
  tree="$work/dbgsym-tree"
  rm -rf "$tree"
  dpkg-deb -R "$1" "$tree"
  package=$(dpkg-deb -f "$1" Package)
  mkdir -p "$tree/usr/share/doc"
  ln -s "${package%-dbgsym}" "$tree/usr/share/doc/$package"
  find "$tree/usr/lib/debug" -type f -exec chmod 0644 {} +
  (cd "$tree" && find usr -type f | LC_ALL=C sort | xargs md5sum) >"$tree/DEBIAN/md5sums"
  chmod 0644 "$tree/DEBIAN/md5sums"
  dpkg-deb --root-owner-group -Zxz --build "$tree" "$2" >/dev/null
  rm -rf "$tree"
}

# place <how> <file> <name>: puts <file> into OUT as <name>, through a new
# temporary there, mode 0644, and a rename; <how> is "copy" or "dbgsym"
# (remade, above).
place() {
  temporary=$(mktemp "$out/.release.XXXXXX")
  case "$1" in
    copy) cp "$2" "$temporary" ;;
    dbgsym) remake_dbgsym "$2" "$temporary" ;;
  esac
  chmod 0644 "$temporary"
  mv -f "$temporary" "$out/$3"
}

# 3. The artifacts into OUT (the debug-symbol packages under Debian's .deb name).
for old in "$out"/*.zip "$out"/*.tar.gz "$out"/*.deb "$out"/SHA256SUMS "$out"/.release.*; do
  [ -f "$old" ] && rm -f "$old"
done
for made in "$root"/win32-packages/*.zip "$work"/linux-packages/*.tar.gz \
            "$work"/linux-packages/*.deb "$work"/linux-packages/*.ddeb; do
  [ -f "$made" ] || fail "cpack made no $(shown "$made")"
  name=$(basename "$made")
  case "$name" in
    *.ddeb) place dbgsym "$made" "${name%.ddeb}.deb" ;;
    *) place copy "$made" "$name" ;;
  esac
done
exec 9>&-
sums=$(mktemp "$out/.release.XXXXXX")
(cd "$out" && for f in *.zip *.tar.gz *.deb; do sha256sum "$f"; done) >"$sums"
chmod 0644 "$sums"
mv -f "$sums" "$out/SHA256SUMS"
echo "release of $sha (SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH) in $(shown "$out"):"
cat "$out/SHA256SUMS"
