#!/bin/sh
# Validates vel_checker's SARIF with Microsoft's SARIF multitool: the sample
# client (no finding), every fixture of tests/tools/fixtures laid over it
# (findings with fixes, files that cannot be read, a run cut at 25,000
# results), a folder given as ".." from inside its ini/, each checked by
# itself, and several in one run. Any
# error or warning the multitool reports fails the run (it exits 0 on them,
# so its own log is read back), and so does a log it cannot read.
#   sh tests/sarif/validate.sh CHECKER
set -eu
checker="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
tool="$here/node_modules/@microsoft/sarif-multitool-linux/Sarif.Multitool"
[ -x "$tool" ] || { echo "no SARIF multitool: run sh tools/deps.sh" >&2; exit 1; }
work="$(mktemp -d "${TMPDIR:-/tmp}/vel-sarif.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# A fixture laid over a copy of the sample client, as the checker's tests do.
client_with() {
  mkdir -p "$work/$1"
  cp -R "$root/examples/client/ini" "$work/$1/"
  if [ -d "$root/tests/tools/fixtures/$1/ini" ]; then
    # A fixture's entry replaces the sample's, a folder for a file too.
    for entry in "$root/tests/tools/fixtures/$1/ini"/*; do
      rm -rf "$work/$1/ini/$(basename "$entry")"
    done
    cp -R "$root/tests/tools/fixtures/$1/ini" "$work/$1/"
  fi
}
for fixture in "$root"/tests/tools/fixtures/*/; do
  client_with "$(basename "$fixture")"
done
rm -f "$work/missing-change-list/ini/EffectChange.ini"
# 40,000 lines ended by a CR alone, each eating the next line's first byte.
awk 'BEGIN { printf "[s]\n"; for (i = 0; i < 40000; i++) printf "zzzz\rQ" }' \
  >"$work/cr-notes-40000/ini/My3DEffect1024.ini"

status=0
# validate NAME EXPECTED-EXIT FOLDER...: the checker's SARIF on the folders, validated.
validate() {
  name="$1"
  expected="$2"
  shift 2
  code=0
  "$checker" "$@" --format sarif --output "$work/$name.sarif" >/dev/null 2>&1 || code=$?
  if [ "$code" -ne "$expected" ]; then
    echo "$name: checker exit $code, expected $expected"
    status=1
    return
  fi
  "$tool" validate --log ForceOverwrite --output "$work/$name.out.sarif" "$work/$name.sarif" \
    >"$work/$name.log" 2>&1 || true
  if /usr/bin/python3 - "$work/$name.out.sarif" "$work/$name.sarif" <<'PY'
import json, re, sys
out = json.load(open(sys.argv[1], encoding="utf-8"))
checked = json.load(open(sys.argv[2], encoding="utf-8"))
bad = [r for run in out["runs"] for r in run.get("results", [])
       if r.get("level", "warning") in ("error", "warning")]
# No "." or ".." segment in any URI, whatever form the folder was given in.
uris = re.findall(r'"uri": "([^"]*)"', open(sys.argv[2], encoding="utf-8").read())
bad += [{"level": "error", "ruleId": "dot-segment", "message": u} for u in uris
        if re.search(r'(^|/)\.\.?(/|$)', u.split("://", 1)[-1])]
for r in bad:
    print("  %s %s %s" % (r.get("level", "warning"), r["ruleId"], json.dumps(r["message"])))
results = sum(len(run["results"]) for run in checked["runs"])
print("  %d runs, %d results, %d problems" % (len(checked["runs"]), results, len(bad)))
sys.exit(1 if bad else 0)
PY
  then
    echo "$name: valid"
  else
    echo "$name: the SARIF multitool reports problems"
    cat "$work/$name.log"
    status=1
  fi
}
# validate_in FOLDER NAME EXPECTED-EXIT ARG...: the same, run from inside FOLDER.
validate_in() {
  (cd "$1" && shift && validate "$@") || status=1
}
validate sample 0 "$root/examples/client"
for fixture in "$root"/tests/tools/fixtures/*/; do
  name="$(basename "$fixture")"
  expected=1
  case "$name" in
    missing-change-list|folder-as-data-file) expected=2 ;;
  esac
  validate "$name" "$expected" "$work/$name"
done
validate_in "$work/several-rules/ini" dot-dot 1 ..
validate_in "$work/several-rules/ini" dot-dot-as-root 1 .. --sarif-root ..
validate all-in-one-run 2 "$root/examples/client" "$work/several-rules" "$work/missing-change-list"
exit "$status"
