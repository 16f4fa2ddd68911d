#!/bin/sh
# Runs every command of the README's section for the people who write the data
# files, word for word, the way a reader pastes them: from a scratch copy of the
# repository's examples/ and the checker's fixtures, with build/tools/bin/
# holding the tools of a build.
# A command passes when it exits 0 (done, or no findings) or 1 (findings); a
# usage error, an unreadable file (2) or a signal fails it.
#   sh tests/readme/commands.sh BIN_DIR        BIN_DIR holds vel_checker and veldat
set -eu
cd "$(dirname "$0")/../.."
[ $# -eq 1 ] || { echo "usage: $0 BIN_DIR" >&2; exit 2; }
bin="$(cd "$1" && pwd)"

scratch="$(mktemp -d "${TMPDIR:-/tmp}/vel-readme.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
cp -R examples "$scratch/examples"
mkdir -p "$scratch/tests/tools"
cp -R tests/tools/fixtures "$scratch/tests/tools/fixtures"
mkdir -p "$scratch/build/tools"
ln -s "$bin" "$scratch/build/tools/bin"

# The indented lines of the section (its examples), one command each.
commands="$scratch/commands.txt"
awk '/^## For the people who write the data files/ { on = 1; next }
     /^## / { on = 0 }
     on && /^    [^ ]/ { sub(/^    /, ""); print }' README.md >"$commands"
count=$(grep -c . "$commands" || true)
[ "$count" -ge 5 ] || { echo "README: found only $count commands in the section" >&2; exit 1; }

failed=0
while IFS= read -r command; do
  status=0
  (cd "$scratch" && sh -c "$command") >"$scratch/out.txt" 2>&1 </dev/null || status=$?
  if [ "$status" -le 1 ]; then
    echo "ok ($status): $command"
  else
    echo "FAILED ($status): $command"
    head -n 20 "$scratch/out.txt" | cut -c1-200
    failed=1
  fi
done <"$commands"
[ "$failed" -eq 0 ] && echo "passed: all $count README commands"
exit "$failed"
