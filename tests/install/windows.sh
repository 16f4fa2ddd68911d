#!/bin/sh
# Makes the Windows SDK archive from an optimised Windows build tree (cpack),
# unpacks it and uses only what it holds, as the game's developers would:
#  - its file list is the one docs/sdk.md gives;
#  - the MSVC-ABI test host (tests/abi/MsvcHost.cpp, clang in MSVC mode, no C
#    runtime) is linked against the archive's VelLogic.lib and runs under Wine
#    with the archive's VelLogic.dll beside it;
#  - the archive's vel_checker.exe checks the sample client under Wine.
# The host's three libraries are the build's stand-ins, from a folder of their
# own on Wine's search path (the game has its own; the SDK holds none).
#   sh tests/install/windows.sh <Windows build tree> <scratch folder>
set -eu
[ $# -eq 2 ] || { echo "usage: $0 <Windows build tree> <scratch folder>" >&2; exit 2; }
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
scratch=$2
fail() { echo "SDK test: $*" >&2; exit 1; }
llvm_bin=/usr/lib/llvm-14/bin
tool() { command -v "$1" 2>/dev/null || echo "$llvm_bin/$1"; }

rm -rf "$scratch"
mkdir -p "$scratch"
scratch=$(cd "$scratch" && pwd)

# The archive.
cpack --config "$build/CPackConfig.cmake" -B "$scratch/package" >/dev/null
set -- "$scratch"/package/*.zip
[ $# -eq 1 ] && [ -f "$1" ] || fail "cpack made no single ZIP archive"
archive=$1
mkdir "$scratch/unpacked"
(cd "$scratch/unpacked" && cmake -E tar xf "$archive")
set -- "$scratch"/unpacked/*
[ $# -eq 1 ] && [ -d "$1" ] || fail "the archive has not one top folder"
sdk=$1

# Its contents: exactly the list in docs/sdk.md (the lines "    <path>" of its
# contents section).
(cd "$sdk" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) >"$scratch/contents.txt"
sed -n '/^## Contents/,/^## /s/^    \([^ ].*\)$/\1/p' "$source_dir/docs/sdk.md" | LC_ALL=C sort \
  >"$scratch/expected.txt"
[ -s "$scratch/expected.txt" ] || fail "docs/sdk.md lists no contents"
diff -u "$scratch/expected.txt" "$scratch/contents.txt" ||
  fail "the archive's files differ from docs/sdk.md (- listed, + in the archive)"

# The test host, linked against the archive's import library.
host="$scratch/host"
mkdir -p "$host/run" "$scratch/host-libs"
"$(tool clang++)" --target=i686-pc-windows-msvc -std=c++20 -O2 -fomit-frame-pointer -nostdinc \
    -fno-exceptions -fno-rtti -fno-stack-protector -Werror -Wall -Wextra \
    -isystem "$source_dir/tools/abi/include" -I "$sdk/include" -I "$source_dir" \
    -I "$source_dir/host" -I "$build/abi" \
    -c "$source_dir/tests/abi/MsvcHost.cpp" -o "$host/MsvcHost.obj"
for system in kernel32 user32; do
  "$(tool llvm-dlltool)" -m i386 -k -d "$source_dir/tests/abi/$system.def" -l "$host/$system.lib"
done
"$(tool lld-link)" /nologo /entry:HostMain /subsystem:console /nodefaultlib /safeseh:no \
    /out:"$host/run/MsvcHost.exe" "$host/MsvcHost.obj" "$sdk/lib/VelLogic.lib" \
    "$host/kernel32.lib" "$host/user32.lib"
cp "$sdk/bin/VelLogic.dll" "$host/run/"
for part in Host3D HostData HostGraphics; do
  cp "$build/bin/$part.dll" "$scratch/host-libs/"
done

: "${WINEPREFIX:=$build/wineprefix}"
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
WINEPATH=$(winepath -w "$scratch/host-libs" 2>/dev/null)
export WINEPATH
mkdir "$host/run/work"
(cd "$host/run/work" && wine "$host/run/MsvcHost.exe") ||
  fail "MsvcHost.exe against the archive's VelLogic.lib and VelLogic.dll failed"

# The archive's checker on the sample client, alone in a folder and with no
# search path: it must need no DLL of ours or of the host.
mkdir "$scratch/checker-alone"
cp "$sdk/bin/vel_checker.exe" "$scratch/checker-alone/"
WINEPATH="" wine "$scratch/checker-alone/vel_checker.exe" "$source_dir/examples/client" \
  >"$scratch/checker.txt" ||
  fail "the archive's vel_checker.exe failed on examples/client: $(cat "$scratch/checker.txt")"

echo "SDK test: $(basename "$archive") holds the listed files; MsvcHost and vel_checker ran"
