#!/bin/sh
# The Windows demo's pictures against the native demo's: both run on the
# sample client, then tests/tools/demo_pictures.py compares them from their
# pixels (the same boxes, each label line at the same place and about as wide,
# Chinese drawn; no label across a box's outline). The Windows labels are
# drawn by GDI under Wine with the system's Chinese face, which Wine finds
# through fontconfig: Debian's fonts-wqy-microhei, the native demo's font.
# A --font file is added as a private font (the same pictures), and a file
# the system will not take or a folder is refused with a message.
#   sh tests/tools/windows_demo.sh NATIVE_DEMO WINDOWS_DEMO.exe OUT_DIR
set -eu
[ $# -eq 3 ] || { echo "usage: windows_demo.sh NATIVE_DEMO WINDOWS_DEMO.exe OUT_DIR" >&2; exit 2; }
native="$1"
windows="$2"
out="$3"
here="$(cd "$(dirname "$0")" && pwd)"
rm -rf "$out"
mkdir -p "$out"
"$native" --out "$out/native" >"$out/native.txt" 2>"$out/native.err"
sh "$here/../../cmake/wine-run.sh" "$windows" --out "$out/windows" >"$out/windows.txt" 2>"$out/windows.err"
cat "$out/windows.err"
# The labels' face is the one the native demo draws with.
grep -q "labels drawn in WenQuanYi Micro Hei" "$out/windows.err" ||
  { echo "windows_demo.sh: the Windows demo did not draw with WenQuanYi Micro Hei" >&2; exit 1; }
python3 "$here/demo_pictures.py" same "$out/native" "$out/windows"

# --font: the file added as a private font and drawn (the same pictures), or
# refused with a message naming it when the system will not take it.
font=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc
sh "$here/../../cmake/wine-run.sh" "$windows" --out "$out/windows-font" --font "$font" \
  >"$out/windows-font.txt" 2>"$out/windows-font.err" ||
  { cat "$out/windows-font.err"; echo "windows_demo.sh: --font $font failed" >&2; exit 1; }
python3 "$here/demo_pictures.py" same "$out/native" "$out/windows-font"
printf 'no font at all\n' >"$out/not-a-font.ttf"
for bad in "$out/not-a-font.ttf:is no font the system will take" "$out:is a folder"; do
  file="${bad%%:*}"
  said="vel_demo: font $file ${bad#*:}"
  status=0
  sh "$here/../../cmake/wine-run.sh" "$windows" --out "$out/windows-bad" --font "$file" \
    >"$out/windows-bad.txt" 2>"$out/windows-bad.err" || status=$?
  [ "$status" -eq 2 ] && grep -qF "$said" "$out/windows-bad.err" ||
    { cat "$out/windows-bad.err"; echo "windows_demo.sh: --font $file: exit $status, not 2 with \"$said\"" >&2; exit 1; }
done
echo "windows_demo.sh: the Windows pictures, with and without --font, match the native ones"
