#!/bin/sh
# Takes the Windows SDK archive of a release (tools/release.sh), unpacks it
# and uses only what it holds, as the game's developers would:
#  - its file list is the one docs/sdk.md gives, each entry named once;
#  - the DLL and the tools carry a VERSIONINFO resource and name their PDBs,
#    which match them; the DLL's PDB names its exported functions and the
#    library's own, and llvm-symbolizer turns addresses into file and line;
#  - the MSVC-ABI test host (tests/abi/MsvcHost.cpp, clang in MSVC mode, no C
#    runtime) is linked against the archive's VelLogic.lib and runs under Wine
#    with the archive's VelLogic.dll beside it;
#  - the archive's vel_checker.exe checks the sample client under Wine and
#    links its rules' help to the archive's own docs/checks.md;
#  - the try-it kit: the sample host built from the unpacked archive with its
#    CMakeLists.txt by clang-cl (MSVC mode, no Windows SDK: a few declarations
#    of tests/install/sdk-host/ stand in for <windows.h> and kernel32.lib),
#    run under Wine with the archive's stand-ins.
# The host's three libraries are the archive's stand-ins (samples/standins/),
# from a folder of their own on Wine's search path. The Windows build tree
# gives the MSVC-ABI test host the export names it checks.
#   sh tests/install/windows.sh <release folder> <Windows build tree> <scratch folder>
set -eu
[ $# -eq 3 ] || { echo "usage: $0 <release folder> <Windows build tree> <scratch folder>" >&2; exit 2; }
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
release=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
scratch=$3
fail() { echo "SDK test: $*" >&2; exit 1; }
llvm_bin=/usr/lib/llvm-14/bin
tool() { command -v "$1" 2>/dev/null || echo "$llvm_bin/$1"; }

rm -rf "$scratch"
mkdir -p "$scratch"
scratch=$(cd "$scratch" && pwd)

# The archive.
set -- "$release"/*-win32-sdk.zip
[ $# -eq 1 ] && [ -f "$1" ] || fail "$release holds no single SDK archive"
archive=$1
twice=$(python3 -c 'import sys, zipfile; names = zipfile.ZipFile(sys.argv[1]).namelist()
print(" ".join(sorted({n for n in names if names.count(n) > 1})))' "$archive")
[ -z "$twice" ] || fail "the archive names these entries more than once: $twice"
mkdir "$scratch/unpacked"
(cd "$scratch/unpacked" && cmake -E tar xf "$archive")
set -- "$scratch"/unpacked/*
[ $# -eq 1 ] && [ -d "$1" ] || fail "the archive has not one top folder"
sdk=$1
version_text=${sdk##*/VelLogic-}
version_text=${version_text%-win32-sdk}

# Its contents: exactly the list in docs/sdk.md (the lines "    <path>" of its
# contents section).
(cd "$sdk" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) >"$scratch/contents.txt"
sed -n '/^## Contents/,/^## /s/^    \([^ ].*\)$/\1/p' "$source_dir/docs/sdk.md" | LC_ALL=C sort \
  >"$scratch/expected.txt"
[ -s "$scratch/expected.txt" ] || fail "docs/sdk.md lists no contents"
diff -u "$scratch/expected.txt" "$scratch/contents.txt" ||
  fail "the archive's files differ from docs/sdk.md (- listed, + in the archive)"

# Debug symbols: each binary's debug directory names its PDB, which lies beside
# it with the same GUID and age; the DLL's PDB knows every exported function
# and the library's own code, and turns addresses into names, files and lines.
pdbutil=$(tool llvm-pdbutil)
# The PDB's GUID and age as "{GUID} age", from its own header.
pdb_identity() {
  "$pdbutil" dump --summary "$1" |
    awk '$1 == "GUID:" { guid = $2 } $1 == "Age:" { age = $2 } END { print guid, age }'
}
# The GUID and age the binary's debug directory records, in the same form.
binary_pdb_identity() {
  "$(tool llvm-readobj)" --coff-debug-directory "$1" | awk '
    /PDBGUID:/ { gsub(/[()]/, ""); for (i = 2; i <= 17; i++) b[i - 2] = $i }
    /PDBAge:/ { age = $2 }
    END { printf "{%s%s%s%s-%s%s-%s%s-%s%s-%s%s%s%s%s%s} %s\n", b[3], b[2], b[1], b[0], b[5], b[4],
          b[7], b[6], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15], age }'
}
for binary in VelLogic.dll vel_checker.exe veldat.exe; do
  pdb="$sdk/bin/${binary%.*}.pdb"
  [ -f "$pdb" ] || fail "no ${binary%.*}.pdb beside $binary"
  named=$("$(tool llvm-readobj)" --coff-debug-directory "$sdk/bin/$binary" |
          sed -n 's/^ *PDBFileName: //p')
  [ "$named" = "${binary%.*}.pdb" ] || fail "$binary names its PDB '$named', not ${binary%.*}.pdb"
  [ "$(binary_pdb_identity "$sdk/bin/$binary")" = "$(pdb_identity "$pdb")" ] ||
    fail "$binary records $(binary_pdb_identity "$sdk/bin/$binary"), its PDB is $(pdb_identity "$pdb")"
done

# The exports of the DLL by name and address (MSVC names and GCC names).
"$(tool llvm-readobj)" --coff-exports "$sdk/bin/VelLogic.dll" |
  awk '$1 == "Name:" { name = $2 } $1 == "RVA:" { print name, $2 }' >"$scratch/exports.txt"
[ -s "$scratch/exports.txt" ] || fail "VelLogic.dll has no exports"
# Every exported function (GCC's names; the data, tables and type_info, aside)
# is a procedure of the PDB, by its qualified name; so are these of the
# library's own code, never exported.
"$pdbutil" dump --globals "$sdk/bin/VelLogic.pdb" |
  sed -n 's/.* S_PROCREF \[[^]]*\] `\(.*\)`$/\1/p' | LC_ALL=C sort -u >"$scratch/pdb-procs.txt"
awk '$1 ~ /^_Z/ && $1 !~ /^_ZT[IV]/ { print $1 } $1 ~ /^[A-Za-z]/ { print $1 }' \
  "$scratch/exports.txt" | "$(tool llvm-cxxfilt)" | sed 's/(.*//' | LC_ALL=C sort -u \
  >"$scratch/exported-functions.txt"
printf '%s\n' 'CVelDatFile::Open' 'CVelIni::ReadLine' 'platform::GuardedCall' | LC_ALL=C sort \
  >"$scratch/internal-functions.txt"
for list in exported-functions internal-functions; do
  [ -s "$scratch/$list.txt" ] || fail "no $list to look up"
  missing=$(LC_ALL=C comm -23 "$scratch/$list.txt" "$scratch/pdb-procs.txt")
  [ -z "$missing" ] || fail "VelLogic.pdb lacks these $list: $missing"
done
# Addresses to names with source file and line, as a debugger shows a crash:
# QueryVelLogic by its export's RVA, a CVelIni method by the PDB's own
# (section:offset), each given to llvm-symbolizer as the address it has at the
# DLL's preferred image base.
image_base=$("$(tool llvm-readobj)" --file-headers "$sdk/bin/VelLogic.dll" |
             sed -n 's/^ *ImageBase: //p')
query_rva=$(awk '$1 == "?QueryVelLogic@@YAPAVIVelLogic@@XZ" { print $2 }' "$scratch/exports.txt")
ini_public=$("$pdbutil" dump --publics "$sdk/bin/VelLogic.pdb" |
             awk '/S_PUB32 .*`__ZN7CVelIni8ReadLine/ { getline; sub(/.*addr = /, "");
                                                     sub(/:/, " "); print $1 + 0, $2 + 0; exit }')
ini_section=${ini_public% *}
ini_offset=${ini_public#* }
section_rva=$("$(tool llvm-readobj)" --sections "$sdk/bin/VelLogic.dll" |
              awk -v section="$ini_section" '
                /Number: / { n = $2 } /VirtualAddress:/ && n == section + 0 { print $2; exit }')
[ -n "$image_base" ] && [ -n "$query_rva" ] && [ -n "$ini_public" ] && [ -n "$section_rva" ] ||
  fail "no address for QueryVelLogic or CVelIni::ReadLine (base '$image_base', '$query_rva', '$ini_public', '$section_rva')"
query_va=$(printf '0x%x' $((image_base + query_rva)))
ini_va=$(printf '0x%x' $((image_base + section_rva + ini_offset)))
(cd "$sdk/bin" && "$(tool llvm-symbolizer)" --obj VelLogic.dll "$query_va" "$ini_va") \
  >"$scratch/symbolized.txt"
# Two entries of two lines: a name, then file:line:column.
awk '
  NF == 0 { next }
  { line[++n] = $0 }
  END {
    ok = n == 4 && line[1] ~ /QueryVelLogic/ &&
         line[2] ~ /^C:\\vellogic\\logic\\VelLogic\.cpp:[1-9][0-9]*:/ &&
         line[3] ~ /CVelIni.*ReadLine/ && line[4] ~ /^C:\\vellogic\\base\\VelIni\.cpp:[1-9][0-9]*:/
    exit ok ? 0 : 1
  }' "$scratch/symbolized.txt" ||
  fail "llvm-symbolizer did not name $query_va and $ini_va with file and line: $(cat "$scratch/symbolized.txt")"

# Stripping kept each binary's VERSIONINFO resource (its contents are checked
# on the build, test_abi_version_info).
for binary in VelLogic.dll vel_checker.exe veldat.exe; do
  "$(tool llvm-readobj)" --coff-resources "$sdk/bin/$binary" | grep -q 'Type: VERSIONINFO (ID 16)' ||
    fail "$binary has no VERSIONINFO resource"
done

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
  cp "$sdk/samples/standins/$part.dll" "$scratch/host-libs/"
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

# Its rules link the archive's checks.md, found from the program's own folder.
WINEPATH="" wine "$sdk/bin/vel_checker.exe" "$source_dir/examples/client" --format sarif \
  >"$scratch/checker.sarif" || fail "the archive's vel_checker.exe failed in the SARIF form"
sdk_uri=$(winepath -w "$sdk" 2>/dev/null | tr '\\' '/')
grep -q "\"helpUri\": \"file:///$sdk_uri/docs/checks.md#vl101-" "$scratch/checker.sarif" ||
  fail "the archive's checker links: $(grep -m1 helpUri "$scratch/checker.sarif")"

# Nothing in the archive names a folder of the machine that built it, but the
# fixed one of the Windows build (docs/sdk.md).
if grep -rl -e "$source_dir" -e "$release" "$sdk"; then
  fail "files of the archive name the checkout or the release folder"
fi

# The try-it kit, built as its page in README.md says, by clang-cl.
kit="$scratch/kit"
mkdir -p "$kit/libs"
"$(tool llvm-dlltool)" -m i386 -k -d "$source_dir/tests/install/sdk-host/kernel32.def" \
  -l "$kit/libs/kernel32.lib"
cmake -S "$sdk/samples/host" -B "$kit/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      --toolchain "$source_dir/tests/install/sdk-host/toolchain-clang-cl.cmake" \
      -DVEL_KIT_LIBS="$kit/libs" >"$kit/build.log" 2>&1 ||
  fail "the sample host did not configure: $(tail -30 "$kit/build.log")"
cmake --build "$kit/build" >>"$kit/build.log" 2>&1 ||
  fail "the sample host did not build: $(tail -30 "$kit/build.log")"
mkdir "$kit/run"
(cd "$kit/run" && WINEPATH="" wine "$kit/build/SampleHost.exe") >"$kit/run.txt" 2>&1 ||
  fail "SampleHost.exe failed: $(cat "$kit/run.txt")"
tr -d '\r' <"$kit/run.txt" >"$kit/run-lines.txt"
for line in "VelLogic $version_text: font 14, screen mode 0" "(100, 200) in screen mode 2: (125, 250)" \
            "effect \"fire\" added as 0" "Host3D.dll was asked:" "  Game3DEffectCreate(0)" \
            '  AddEffect("fire", 3) -> 0' "HostGraphics.dll was asked:" "done"; do
  grep -qxF "$line" "$kit/run-lines.txt" || fail "SampleHost.exe did not print '$line': $(cat "$kit/run-lines.txt")"
done
grep -q '^  ShowStringEx(10, 20, .*"Hello"' "$kit/run-lines.txt" ||
  fail "the graphics stand-in was not asked to draw \"Hello\": $(cat "$kit/run-lines.txt")"

echo "SDK test: $(basename "$archive") holds the listed files; MsvcHost, vel_checker and the sample host ran"
