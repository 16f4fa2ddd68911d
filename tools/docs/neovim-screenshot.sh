#!/bin/sh
# Makes docs/editors-neovim.png: Neovim (headless in tmux) on the sample
# client's selection file with a bad offset after a CJK title, showing the
# server's diagnostics and the hover of the entry; the screen is captured
# with its colours, laid out as a page and photographed by chromium headless.
#   sh tools/docs/neovim-screenshot.sh CHECKER [PNG]
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
checker="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
png="${2:-$root/docs/editors-neovim.png}"
work="$(mktemp -d "${TMPDIR:-/tmp}/vel-screenshot-XXXXXX")"
session="vel-screenshot-$$"
trap 'tmux kill-session -t "$session" 2>/dev/null || true; rm -rf "$work"' EXIT
cp -R "$root/examples/client" "$work/client"
python3 - "$work/client/ini/AniSelection.ini" <<'PY'
import sys
path = sys.argv[1]
text = open(path, 'rb').read().decode('gbk')
text = text.replace('Ani1=Face1s 48 60 0 -2', 'Ani1=\u5347\u7ea7 48 60 0 x', 1)
open(path, 'wb').write(text.encode('gbk'))
PY
tmux new-session -d -s "$session" -x 100 -y 24 \
  "env HOME=$work TERM=xterm-256color VEL_CHECKER=$checker nvim -u $here/neovim-screenshot.lua -i NONE -n $work/client/ini/AniSelection.ini"
# The hover opens once the diagnostics are in.
tries=0
until tmux capture-pane -t "$session" -p | grep -q 'Ani1'; do
  tries=$((tries + 1)); [ "$tries" -lt 100 ] || { echo "no hover in Neovim" >&2; exit 1; }
  sleep 0.2
done
sleep 1
tmux capture-pane -t "$session" -e -p > "$work/screen.txt"
python3 "$here/ansi_to_html.py" "$work/screen.txt" "$work/screen.html"
chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --window-size=920,472 \
  --screenshot="$png" "file://$work/screen.html" >/dev/null 2>&1
echo "wrote $png"
