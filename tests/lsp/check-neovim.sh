#!/bin/sh
# Runs neovim-check.lua in Debian's Neovim, headless, on a copy of the sample
# client whose selection file holds a bad offset after a CJK title and a
# repeated key (written in GBK, as the client reads it).
#   sh tests/lsp/check-neovim.sh CHECKER
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
checker="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
work="$(mktemp -d "${TMPDIR:-/tmp}/vel-lsp-neovim-XXXXXX")"
trap 'rm -rf "$work"' EXIT
cp -R "$root/examples/client" "$work/client"
python3 - "$work/client/ini/AniSelection.ini" <<'PY'
import sys
path = sys.argv[1]
text = open(path, 'rb').read().decode('gbk')
text = text.replace('Ani1=Face1s 48 60 0 -2', 'Ani1=\u5347\u7ea7 48 60 0 x', 1)
text = text.replace('Ani0=Face2 64 80 0 0', 'Ani0=Face2 64 80 0 0\r\nAni0=Face9 64 80 0 0', 1)
open(path, 'wb').write(text.encode('gbk'))
PY
status=0
VEL_CHECKER="$checker --lsp" VEL_CLIENT="$work/client" VEL_RESULTS="$work/results" HOME="$work" \
  timeout 120 nvim --headless -u NONE -i NONE -n -c "luafile $here/neovim-check.lua" </dev/null >/dev/null 2>&1 || status=$?
if [ -f "$work/results" ]; then cat "$work/results"; else echo "FAIL Neovim wrote no results"; fi
[ "$status" -eq 0 ] && ! grep -q '^FAIL' "$work/results" && echo "all Neovim checks passed" && exit 0
echo "Neovim checks failed (status $status)"
exit 1
