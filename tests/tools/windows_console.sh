#!/bin/sh
# The Windows checker on a console (Wine's, on a pseudo-terminal, code page
# 936): GBK names come out right only when the text goes through the
# console's wide-character interface (UTF-8 bytes would be read as code page
# 936 and shown garbled), and a folder typed with "\" is shown with "\" only.
#   sh tests/tools/windows_console.sh build/win32/bin/vel_checker.exe
# Needs WINEPREFIX (and WINEDEBUG, WINEDLLOVERRIDES) as the Windows tests do.
set -eu
exe="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
root="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/vel-console.XXXXXX")"
trap 'rm -rf "$work"' EXIT
cp -R "$root/examples/client/ini" "$work/"
cp "$root/tests/tools/fixtures/several-rules/ini/"* "$work/ini/"
cp "$exe" "$work/vel_checker.exe"
# The folder as Wine's Z: drive shows it, with "\" throughout.
folder="Z:$(printf '%s' "$work" | sed 's|/|\\\\|g')"
cd "$work"
script -qec "wine cmd /c \"chcp 936 & vel_checker.exe $folder --color never\"" typescript \
  >/dev/null 2>&1 </dev/null || true
status=0
# "火球" (GBK B0 F0 C7 F2 in the file) as the terminal's UTF-8.
grep -aq "effect name \"$(printf '\347\201\253\347\220\203')" typescript ||
  { echo "the GBK name is not shown right on a code page 936 console"; status=1; }
grep -aq 'ini\\My3DEffect1024.ini:2:11: warning' typescript ||
  { echo "the path is not shown with one separator style"; status=1; }
grep -aq 'ini/' typescript && { echo "a path mixes / and \\"; status=1; }
[ "$status" -eq 0 ] && echo "console output: GBK names right, one separator style"
[ "$status" -eq 0 ] || sed -n 1,12p typescript
exit "$status"
